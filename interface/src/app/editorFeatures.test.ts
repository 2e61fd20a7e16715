import { describe, expect, it } from "vitest";
import { assembleEditor } from "../editor/assembly/editorFeatures";
import { EDITOR_FEATURES } from "./editorFeatures";

describe("the application's features", () => {
  it("offer a pointer move to the stage's gesture states in the editor's order", () => {
    expect(assembleEditor(EDITOR_FEATURES).stageStates).toEqual([
      "panelEdit",
      "layerCrop",
      "panelCrop",
      "panelGesture",
      "tailHandle",
      "layerGesture",
      "mosaicBrush",
    ]);
  });
});
