import { describe, expect, it } from "vitest";
import type { TextLayer } from "../../../document/schema";
import { createEditor, type Editor } from "../../commands/editor";
import { buildSnapLines } from "../snapping";
import { pressLayer, type LayerToolContext } from "./layerStates";
import { StageTool, stageStateOrder, type ClaimantName, type ToolPointer, type ToolState } from "./stageTool";
import { LAYER_COMMANDS } from "../../../layers/commands";
import { PICTURE_COMMANDS } from "../../../pictures/commands";
import { MOSAIC_COMMANDS } from "../../../mosaic/mosaicCommands";
import { insertText, updateForm } from "../../../lettering/text/textOperations";
import { PANEL_COMMANDS } from "../../../panels/commands";

const COMMANDS = [
  ...LAYER_COMMANDS,
  ...PICTURE_COMMANDS,
  ...MOSAIC_COMMANDS,
  ...PANEL_COMMANDS,
  insertText,
  updateForm,
];

const pointer = (over: Partial<ToolPointer> = {}): ToolPointer => ({
  pointerId: 1,
  clientX: 0,
  clientY: 0,
  buttons: 1,
  shiftKey: false,
  altKey: false,
  ...over,
});

describe("the stage tool", () => {
  function fakeState(claimant: ClaimantName, log: string[]): ToolState {
    return {
      claimant,
      kind: claimant,
      pointerId: 1,
      move: () => log.push(`${claimant}.move`),
      release: () => log.push(`${claimant}.release`),
      cancel: () => log.push(`${claimant}.cancel`),
    };
  }

  const ORDER = ["layerCrop", "tailHandle", "layerGesture"];

  it("hands a move to the running state first in the order of precedence, and closes the history gesture on release", () => {
    const log: string[] = [];
    const tool = new StageTool(
      {
        endGesture: () => log.push("endGesture"),
        cancelGesture: () => log.push("cancelGesture"),
      },
      ORDER,
    );
    tool.enter(fakeState("layerGesture", log));
    tool.enter(fakeState("layerCrop", log));
    expect(tool.pointerMove(pointer())).toBe(true);
    expect(tool.pointerMove(pointer({ pointerId: 2 }))).toBe(false);
    expect(tool.pointerUp(pointer())).toBe(true);
    expect(log).toEqual(["layerCrop.move", "layerCrop.release", "endGesture"]);
    expect(tool.getView().gesture).toBe("layerGesture");
  });

  it("ends a state at a move with no button held, and calls it off at a cancel", () => {
    const log: string[] = [];
    const tool = new StageTool(
      {
        endGesture: () => log.push("endGesture"),
        cancelGesture: () => log.push("cancelGesture"),
      },
      ORDER,
    );
    tool.enter(fakeState("layerGesture", log));
    tool.pointerMove(pointer({ buttons: 0 }));
    tool.enter(fakeState("tailHandle", log));
    tool.pointerCancel(pointer());
    expect(log).toEqual(["layerGesture.release", "endGesture", "tailHandle.cancel", "cancelGesture"]);
    expect(tool.getView().gesture).toBeNull();
    expect(tool.pointerUp(pointer())).toBe(false);
  });

  it("refuses a state that has no place in its order", () => {
    const tool = new StageTool({ endGesture: () => {}, cancelGesture: () => {} }, ORDER);
    expect(() => tool.enter(fakeState("panelEdit", []))).toThrow("the stage tool has no place for panelEdit");
    expect(tool.isRunning()).toBe(false);
  });
});

describe("the order of the stage's states", () => {
  it("runs by rank, whatever order the ranks come in", () => {
    expect(
      stageStateOrder([
        { name: "c", rank: 30 },
        { name: "a", rank: -5 },
        { name: "b", rank: 20 },
      ]),
    ).toEqual(["a", "b", "c"]);
  });

  it.each([
    [
      "a name twice",
      [
        { name: "a", rank: 1 },
        { name: "a", rank: 2 },
      ],
      "the stage state a is registered twice",
    ],
    [
      "a rank twice",
      [
        { name: "a", rank: 1 },
        { name: "b", rank: 1 },
      ],
      "the stage states a and b both take rank 1",
    ],
  ])("says which states clash when given %s", (_case, ranks, message) => {
    expect(() => stageStateOrder(ranks)).toThrow(message);
  });
});

describe("what the stage tool shows", () => {
  it("tells its readers only of real changes: guides equal by value count as unchanged", () => {
    const tool = new StageTool({ endGesture: () => {}, cancelGesture: () => {} }, []);
    let told = 0;
    tool.subscribe(() => (told += 1));
    const guide = () => ({ axis: "x" as const, position: 0, extent: [0, 100] as const });
    tool.show({ guides: [] });
    tool.show({ guides: [guide()] });
    tool.show({ guides: [guide()] });
    tool.show({ guides: [{ ...guide(), position: 1 }] });
    expect(told).toBe(2);
  });
});

describe("moving a layer", () => {
  const layer: TextLayer = {
    id: "t1",
    type: "text",
    name: "T",
    x: 200,
    y: 300,
    scale: 1,
    rotation: 0,
    text: "あ",
    font: "Serif",
    size: 40,
    fill: "#000",
    stroke: "#fff",
    strokeWidth: 0,
    orientation: "vertical",
    align: "center",
    lineJoin: "round",
  };

  function setup(): { editor: Editor; tool: StageTool; context: LayerToolContext } {
    const editor = createEditor({ commands: COMMANDS });
    editor.setZoom(1);
    editor.replacePage(editor.getState().page.id, (page) => ({ ...page, layers: [layer] }));
    const tool = new StageTool(
      {
        endGesture: () => editor.history.endGesture(),
        cancelGesture: () => editor.history.cancelGesture(),
      },
      ["layerGesture"],
    );
    const context: LayerToolContext = {
      tool,
      stageElement: () => null,
      zoom: () => editor.getState().project.editor.zoom,
      layers: () => editor.getState().page.layers,
      selectedIds: () => editor.getState().selectedIds,
      snapLines: () => buildSnapLines(editor.getState().page.canvas, null, []),
      transform: (records) => void editor.transformLayers(records),
      selectLayer: (id) => editor.selectLayer(id),
      toggleSelectedLayer: (id) => editor.toggleSelectedLayer(id),
    };
    return { editor, tool, context };
  }
  const at = (editor: Editor) => {
    const { x, y } = editor.getState().page.layers[0];
    return { x, y };
  };

  it("a 3 px jitter changes nothing and records nothing; 4 px moves, as one step", () => {
    const { editor, tool, context } = setup();
    pressLayer(context, pointer({ clientX: 200, clientY: 300 }), layer);
    expect(editor.getState().selectedIds).toEqual(["t1"]);
    tool.pointerMove(pointer({ clientX: 203, clientY: 300 }));
    tool.pointerUp(pointer());
    expect(at(editor)).toEqual({ x: 200, y: 300 });
    expect(editor.getState().canUndo).toBe(false);

    pressLayer(context, pointer({ clientX: 200, clientY: 300 }), layer);
    tool.pointerMove(pointer({ clientX: 204, clientY: 300 }));
    tool.pointerMove(pointer({ clientX: 240, clientY: 310 }));
    tool.pointerUp(pointer());
    expect(at(editor)).toEqual({ x: 240, y: 310 });
    expect(editor.history.heldSnapshots()).toHaveLength(1);
    editor.undo();
    expect(at(editor)).toEqual({ x: 200, y: 300 });
  });

  it("a cancelled drag puts the layer back and leaves no step", () => {
    const { editor, tool, context } = setup();
    pressLayer(context, pointer({ clientX: 200, clientY: 300 }), layer);
    tool.pointerMove(pointer({ clientX: 260, clientY: 300 }));
    expect(at(editor).x).toBe(260);
    tool.pointerCancel(pointer());
    expect(at(editor)).toEqual({ x: 200, y: 300 });
    expect(editor.getState().canUndo).toBe(false);
  });

  it("Shift adds the layer to the selection and starts no drag", () => {
    const { editor, tool, context } = setup();
    pressLayer(context, pointer({ shiftKey: true }), layer);
    expect(editor.getState().selectedIds).toEqual(["t1"]);
    expect(tool.isRunning()).toBe(false);
  });
});
