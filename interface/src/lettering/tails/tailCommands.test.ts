import { describe, expect, it } from "vitest";
import type { BubbleTail, ImageLayer, Layer } from "../../document/schema";
import { createEditor, type Editor } from "../../editor/commands/editor";
import { TAIL_COMMANDS } from "./tailCommands";
import { PAGE_COMMANDS } from "../../pages/commands";

function bubble(extra: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id: "b",
    type: "image",
    name: "Bubble",
    x: 400,
    y: 300,
    scale: 1,
    rotation: 0,
    svgSource: "pack/bubble",
    width: 300,
    height: 200,
    ...extra,
  };
}

function editorWith(...layers: Layer[]): Editor {
  const editor = createEditor({ commands: [...TAIL_COMMANDS, ...PAGE_COMMANDS] });
  editor.replacePage(editor.getState().page.id, (page) => ({ ...page, layers }));
  return editor;
}

const tailOf = (editor: Editor, id = "b") =>
  (editor.getState().page.layers.find((layer) => layer.id === id) as ImageLayer).bubbleTail;
const steps = (editor: Editor) => editor.history.heldSnapshots().length;

describe("tail commands", () => {
  it("add the default tail, change its shape and back keeping its bends, and remove it, a step each", () => {
    const editor = editorWith(bubble());
    editor.addBubbleTail("b");
    expect(tailOf(editor)).toEqual({
      baseStart: { x: 114, y: 156 },
      tip: { x: 216, y: 236 },
      baseEnd: { x: 186, y: 156 },
      shape: "triangle",
    });
    const bent: BubbleTail = { ...tailOf(editor)!, curveStart: { x: 150, y: 210 } };
    editor.updateBubbleTail("b", bent);
    editor.setBubbleTailShape("b", "thought");
    editor.setBubbleTailShape("b", "triangle");
    expect(tailOf(editor)).toEqual(bent);
    editor.removeBubbleTail("b");
    expect(tailOf(editor)).toBeUndefined();
    expect("bubbleTail" in editor.getState().page.layers[0]).toBe(false);
    expect(steps(editor)).toBe(5);
    editor.history.undo();
    expect(tailOf(editor)).toEqual(bent);
  });

  it("give a bubble without a tail the default tail in the chosen shape, from its crop", () => {
    const editor = editorWith(bubble({ crop: { x: 0, y: 0, width: 100, height: 100 } }));
    editor.setBubbleTailShape("b", "thought");
    expect(tailOf(editor)).toMatchObject({ shape: "thought", baseStart: { x: 38, y: 78 }, tip: { x: 72, y: 118 } });
    // The same shape again changes nothing and records nothing.
    const held = steps(editor);
    editor.setBubbleTailShape("b", "thought");
    expect(steps(editor)).toBe(held);
  });

  it("fold the moves of a point into one step, carry the bend along and clamp far points", () => {
    const editor = editorWith(
      bubble({
        bubbleTail: {
          baseStart: { x: 100, y: 150 },
          tip: { x: 200, y: 300 },
          baseEnd: { x: 160, y: 150 },
          shape: "triangle",
          curveStart: { x: 140, y: 230 },
        },
      }),
    );
    const held = steps(editor);
    editor.moveBubbleTailPoint("b", "baseStart", { x: 105, y: 150 });
    editor.moveBubbleTailPoint("b", "baseStart", { x: 110, y: 150 });
    editor.history.endGesture();
    expect(steps(editor)).toBe(held + 1);
    expect(tailOf(editor)).toMatchObject({ baseStart: { x: 110, y: 150 }, curveStart: { x: 145, y: 230 } });
    editor.moveBubbleTailPoint("b", "tip", { x: 5000, y: -5000 });
    expect(tailOf(editor)!.tip).toEqual({ x: 900, y: -400 });
  });

  it("straighten one side only", () => {
    const tail: BubbleTail = {
      baseStart: { x: 0, y: 0 },
      tip: { x: 9, y: 9 },
      baseEnd: { x: 5, y: 0 },
      shape: "triangle",
      curveStart: { x: 1, y: 5 },
      curveEnd: { x: 8, y: 2 },
    };
    const editor = editorWith(bubble({ bubbleTail: tail }));
    editor.straightenBubbleTailSide("b", "curveEnd");
    expect(tailOf(editor)).toEqual({
      baseStart: tail.baseStart,
      tip: tail.tip,
      baseEnd: tail.baseEnd,
      shape: "triangle",
      curveStart: tail.curveStart,
    });
    expect(editor.isEnabled("straightenBubbleTailSide", "b", "curveEnd")).toBe(false);
    expect(editor.isEnabled("straightenBubbleTailSide", "b", "curveStart")).toBe(true);
  });

  it("leave locked layers, raster pictures and unknown ids alone, and a locked page refuses them", () => {
    const picture: Layer = {
      id: "p",
      type: "image",
      name: "Pic",
      x: 0,
      y: 0,
      scale: 1,
      rotation: 0,
      width: 40,
      height: 30,
      imageFile: "pages/x/p.png",
    };
    const editor = editorWith(bubble({ locked: true }), picture);
    const held = steps(editor);
    editor.addBubbleTail("b");
    editor.addBubbleTail("p");
    editor.addBubbleTail("nothing");
    expect(tailOf(editor)).toBeUndefined();
    expect(tailOf(editor, "p")).toBeUndefined();
    expect(steps(editor)).toBe(held);

    const onLocked = editorWith(bubble());
    onLocked.setPageLocked(onLocked.getState().page.id, true);
    onLocked.addBubbleTail("b");
    expect(tailOf(onLocked)).toBeUndefined();
    expect(onLocked.getState().status).toBe("editor.status.pageLocked");
  });
});
