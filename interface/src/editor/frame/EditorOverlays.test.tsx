import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { i18n, initI18n } from "../../i18n";
import { assembleEditor, type EditorFeature } from "../assembly/editorFeatures";
import { editorTestProps, renderInEditor } from "../context/editorTesting";
import type { StagePiece } from "../stage/stagePieces";
import { EditorOverlays } from "./EditorOverlays";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const piece = (name: string, rank: number): StagePiece => ({ name, rank, component: () => <i data-piece={name} /> });

describe("the pieces over the window", () => {
  it("stack the features' pieces among the frame's own by rank", () => {
    const features: EditorFeature[] = [
      { name: "one", windowPieces: [piece("over the flash", 600)] },
      { name: "two", windowPieces: [piece("under the flash", 100)] },
    ];
    const context = renderInEditor(<EditorOverlays />, editorTestProps(), features);
    act(() => context().flash.show("editor.status.pageAdded"));

    const stacked = [...document.querySelectorAll("[data-piece], .tvk-flash")].map(
      (element) => element.getAttribute("data-piece") ?? "flash",
    );
    expect(stacked).toEqual(["under the flash", "flash", "over the flash"]);
  });

  it("refuse a piece at the rank of the frame's own", () => {
    expect(() => assembleEditor([{ name: "x", windowPieces: [piece("mine", 300)] }])).toThrow(
      "the window pieces flash and mine both take rank 300",
    );
  });
});
