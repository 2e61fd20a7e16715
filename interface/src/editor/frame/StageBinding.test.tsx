import { act, cleanup, fireEvent } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import type { PageTemplate } from "../../document/schema";
import { i18n, initI18n } from "../../i18n";
import { assembleEditor, type EditorFeature } from "../assembly/editorFeatures";
import { useEditorValue } from "../context/EditorContext";
import { editorTestProps, renderInEditor } from "../context/editorTesting";
import type { StagePiece } from "../stage/stagePieces";
import { StageBinding } from "./StageBinding";

// jsdom has no PointerEvent: without one, button never reaches the handlers.
class TestPointerEvent extends MouseEvent {
  readonly pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 1;
  }
}

beforeAll(async () => {
  if (!("PointerEvent" in window)) Object.assign(window, { PointerEvent: TestPointerEvent });
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const piece = (name: string, rank: number): StagePiece => ({
  name,
  rank,
  component: () => <i data-piece={name} />,
});

// A template with a print paper, so that the stage draws its print guides among the overlays.
const PAPER_TEMPLATE: PageTemplate = { id: "paper", printPreset: "B5", panels: [] };

describe("the stage's pieces", () => {
  it("draws the features' layers on the page's ground and their overlays around the print guides, by rank", () => {
    const features: EditorFeature[] = [
      { name: "one", stageLayers: [piece("ground b", 20)], stageOverlays: [piece("over guides", 700)] },
      { name: "two", stageLayers: [piece("ground a", 10)], stageOverlays: [piece("under guides", 100)] },
    ];
    const context = renderInEditor(<StageBinding />, editorTestProps(), features);
    act(() => void context().editor.updatePage((page) => ({ ...page, template: PAPER_TEMPLATE })));

    const drawn = [...document.querySelectorAll("[data-piece], .tvk-print-guides")].map(
      (element) => element.getAttribute("data-piece") ?? "print guides",
    );
    expect(drawn).toEqual(["ground a", "ground b", "under guides", "print guides", "over guides"]);
    expect(document.querySelectorAll(".tvk-stage-ground [data-piece]")).toHaveLength(2);
  });

  it("offers a press on the page's ground to the features first, then to the ground's own element", () => {
    const log: string[] = [];
    function Ground() {
      const tool = useEditorValue(({ canvas }) => canvas.stageTool.tool);
      useEffect(() => tool.onGroundPress(() => log.push("feature")), [tool]);
      return <div data-testid="slot" onPointerDown={() => log.push("slot")} />;
    }
    const features: EditorFeature[] = [
      { name: "ground", stageLayers: [{ name: "ground", rank: 10, component: Ground }] },
    ];
    renderInEditor(<StageBinding />, editorTestProps(), features);
    fireEvent.pointerDown(document.querySelector("[data-testid=slot]")!, { button: 0 });
    expect(log).toEqual(["feature", "slot"]);
  });

  it.each([
    [
      "an overlay at the rank of the stage's own",
      [{ name: "x", stageOverlays: [piece("mine", 300)] }],
      "the stage overlays layerHandles and mine both take rank 300",
    ],
    [
      "two layers of one rank",
      [
        { name: "x", stageLayers: [piece("a", 10)] },
        { name: "y", stageLayers: [piece("b", 10)] },
      ],
      "the stage layers a and b both take rank 10",
    ],
    [
      "a bar above the stage at the rank of the frame's own",
      [{ name: "x", stageBars: [piece("mine", 200)] }],
      "the stage bars errorBanner and mine both take rank 200",
    ],
    [
      "two pieces of one name",
      [{ name: "x", stageOverlays: [piece("a", 10), piece("a", 20)] }],
      "the stage overlays have two pieces named a",
    ],
  ])("refuses %s when the editor is assembled", (_case, features: EditorFeature[], message) => {
    expect(() => assembleEditor(features)).toThrow(message);
  });
});
