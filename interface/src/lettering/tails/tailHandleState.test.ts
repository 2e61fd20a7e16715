import { describe, expect, it } from "vitest";
import type { ImageLayer } from "../../document/schema";
import { createEditor } from "../../editor/commands/editor";
import { StageTool, type ToolPointer } from "../../editor/stage/tool/stageTool";
import { pressTailHandle, type TailHandleContext } from "./tailHandleState";
import { TAIL_COMMANDS } from "./tailCommands";
import { LAYER_COMMANDS } from "../../layers/commands";

const pointer = (over: Partial<ToolPointer> = {}): ToolPointer => ({
  pointerId: 1,
  clientX: 0,
  clientY: 0,
  buttons: 1,
  shiftKey: false,
  altKey: false,
  ...over,
});

// A 300 × 200 bubble centred at (500, 500), unrotated, at scale 1 and zoom 1 with the stage at the origin.
const bubble: ImageLayer = {
  id: "b1",
  type: "image",
  name: "Bubble",
  x: 500,
  y: 500,
  scale: 1,
  rotation: 0,
  width: 300,
  height: 200,
  svgSource: "pack/bubble-1",
  bubbleTail: {
    baseStart: { x: 114, y: 156 },
    tip: { x: 216, y: 236 },
    baseEnd: { x: 186, y: 156 },
    shape: "triangle",
    curveStart: { x: 170, y: 190 },
  },
};

function setup() {
  const editor = createEditor({ commands: [...TAIL_COMMANDS, ...LAYER_COMMANDS] });
  editor.setZoom(1);
  editor.replacePage(editor.getState().page.id, (page) => ({ ...page, layers: [bubble] }));
  const tool = new StageTool(
    {
      endGesture: () => editor.history.endGesture(),
      cancelGesture: () => editor.history.cancelGesture(),
    },
    ["tailHandle"],
  );
  const context: TailHandleContext = {
    tool,
    zoom: () => 1,
    stageRect: () => ({ left: 0, top: 0 }),
    layer: (id) => editor.getState().page.layers.find((layer) => layer.id === id),
    movePoint: (layerId, key, point) => editor.run("moveBubbleTailPoint", layerId, key, point),
    restore: (start) => editor.run("transformLayers", [start]),
  };
  const tail = () => (editor.getState().page.layers[0] as ImageLayer).bubbleTail;
  return { editor, tool, context, tail };
}

describe("dragging a tail handle", () => {
  it("moves the point under the pointer in artwork pixels, as one undo step", () => {
    const { editor, tool, context, tail } = setup();
    pressTailHandle(context, pointer(), bubble, "tip");
    // The artwork's top left lies at (350, 400) on the page.
    tool.pointerMove(pointer({ clientX: 600, clientY: 700 }));
    tool.pointerMove(pointer({ clientX: 610, clientY: 720 }));
    tool.pointerUp(pointer());
    expect(tail()?.tip).toEqual({ x: 260, y: 320 });
    // The bent side keeps its bend: its curve point moved by half the tip's travel.
    expect(tail()?.curveStart).toEqual({ x: 192, y: 232 });
    expect(editor.history.heldSnapshots()).toHaveLength(1);
    editor.undo();
    expect(tail()).toEqual(bubble.bubbleTail);
  });

  it("a cancelled drag puts the tail back and leaves no step; a move with no button ends it", () => {
    const { editor, tool, context, tail } = setup();
    pressTailHandle(context, pointer(), bubble, "baseStart");
    tool.pointerMove(pointer({ clientX: 400, clientY: 500 }));
    expect(tail()?.baseStart).toEqual({ x: 50, y: 100 });
    tool.pointerCancel(pointer());
    expect(tail()).toEqual(bubble.bubbleTail);
    expect(editor.getState().canUndo).toBe(false);

    pressTailHandle(context, pointer(), bubble, "baseEnd");
    tool.pointerMove(pointer({ buttons: 0 }));
    expect(tool.isRunning()).toBe(false);
  });
});
