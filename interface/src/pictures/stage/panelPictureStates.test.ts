import { describe, expect, it } from "vitest";
import type { Panel } from "../../document/schema";
import { buildSnapLines } from "../../editor/stage/snapping";
import { createEditor } from "../../editor/commands/editor";
import {
  movedPicture,
  pictureOutlineBounds,
  pressPanelHandle,
  wheelPanelPicture,
  type PanelPictureContext,
} from "./panelPictureStates";
import { StageTool, type ToolPointer } from "../../editor/stage/tool/stageTool";
import { PANEL_COMMANDS } from "../../panels/commands";
import { PICTURE_COMMANDS } from "../commands";

const panel = (over: Partial<Panel> = {}): Panel => ({
  id: "panel-1",
  points: [
    [0, 0],
    [1000, 0],
    [1000, 1400],
    [0, 1400],
  ],
  imageFile: "pages/p/panels/panel-1.png",
  imageWidth: 400,
  imageHeight: 200,
  offsetX: 100,
  offsetY: 300,
  scale: 1,
  rotation: 0,
  ...over,
});

describe("the visible picture's box", () => {
  it.each([
    { name: "the whole picture", over: {}, box: { x: 100, y: 300, width: 400, height: 200 } },
    {
      name: "a crop at scale 2 shows only its part",
      over: { scale: 2, crop: { x: 100, y: 50, width: 100, height: 100 } },
      box: { x: 300, y: 400, width: 200, height: 200 },
    },
    {
      name: "a quarter turn about the picture's centre",
      over: { rotation: 90 },
      box: { x: 200, y: 200, width: 200, height: 400 },
    },
  ])("$name", ({ over, box }) => {
    const bounds = pictureOutlineBounds(panel(over))!;
    for (const key of ["x", "y", "width", "height"] as const) expect(bounds[key]).toBeCloseTo(box[key]);
  });

  it("a panel without a picture size has none", () => {
    expect(pictureOutlineBounds(panel({ imageWidth: undefined }))).toBeNull();
  });
});

describe("panning a picture", () => {
  const lines = buildSnapLines({ width: 1000, height: 1400 }, null, []);
  const start = { offsetX: 100, offsetY: 300 };
  const bounds = { x: 100, y: 300, width: 400, height: 200 };
  it("follows the pointer, and its visible box snaps to the page's edge unless snapping is off", () => {
    expect(movedPicture(start, bounds, { x: 40, y: 10 }, { lines, tolerance: 6, enabled: true }).patch).toEqual({
      offsetX: 140,
      offsetY: 310,
    });
    // The left side would land 4 px right of the page's edge.
    expect(movedPicture(start, bounds, { x: -96, y: 0 }, { lines, tolerance: 6, enabled: true }).patch).toEqual({
      offsetX: 0,
      offsetY: 300,
    });
    expect(movedPicture(start, bounds, { x: -96, y: 0 }, { lines, tolerance: 6, enabled: false }).patch).toEqual({
      offsetX: 4,
      offsetY: 300,
    });
  });
});

describe("the panel picture states on the editor", () => {
  function setup() {
    const editor = createEditor({ commands: [...PANEL_COMMANDS, ...PICTURE_COMMANDS] });
    editor.setZoom(1);
    editor.replacePage(editor.getState().page.id, (page) => ({
      ...page,
      canvas: { width: 1000, height: 1400 },
      template: { id: "custom", panels: [panel()] },
    }));
    const tool = new StageTool(
      {
        endGesture: () => editor.history.endGesture(),
        cancelGesture: () => editor.history.cancelGesture(),
      },
      ["panelCrop", "panelGesture"],
    );
    const context: PanelPictureContext = {
      tool,
      zoom: () => 1,
      snapLines: () => buildSnapLines({ width: 1000, height: 1400 }, null, []),
      stageRect: () => ({ left: 0, top: 0 }),
      panel: (id) => editor.getState().page.template?.panels.find((candidate) => candidate.id === id),
      anchor: () => "panel",
      update: (id, patch) => editor.run("updatePanel", id, patch),
      endStep: () => editor.history.endGesture(),
    };
    const placed = () => {
      const { offsetX, offsetY, scale, rotation } = editor.getState().page.template!.panels[0];
      return { offsetX, offsetY, scale, rotation };
    };
    return { editor, tool, context, placed };
  }
  const pointer = (over: Partial<ToolPointer> = {}): ToolPointer => ({
    pointerId: 1,
    clientX: 0,
    clientY: 0,
    buttons: 1,
    shiftKey: false,
    altKey: true,
    ...over,
  });

  it("each wheel notch is a step of its own; a clamped notch records none", () => {
    const { editor, context, placed } = setup();
    expect(wheelPanelPicture(context, "panel-1", -1)).toBe(true);
    expect(wheelPanelPicture(context, "panel-1", -1)).toBe(true);
    expect(placed().scale).toBeCloseTo(1.1025, 12);
    expect(editor.history.heldSnapshots()).toHaveLength(2);
    editor.replacePage(editor.getState().page.id, (page) => ({
      ...page,
      template: { id: "custom", panels: [panel({ scale: 10 })] },
    }));
    const held = editor.history.heldSnapshots().length;
    expect(wheelPanelPicture(context, "panel-1", -1)).toBe(false);
    expect(editor.history.heldSnapshots()).toHaveLength(held);
  });

  it("a handle drag is one step, and a cancelled one puts the picture back without a step", () => {
    const { editor, tool, context, placed } = setup();
    const before = placed();
    // The panel's centre (500, 700) is the pivot; the press is 100 px right of it.
    pressPanelHandle(context, pointer({ clientX: 600, clientY: 700 }), "panel-1", "scale");
    tool.pointerMove(pointer({ clientX: 650, clientY: 700 }));
    tool.pointerMove(pointer({ clientX: 700, clientY: 700 }));
    tool.pointerUp(pointer());
    expect(placed()).toEqual({ offsetX: -300, offsetY: -100, scale: 2, rotation: 0 });
    expect(editor.history.heldSnapshots()).toHaveLength(1);
    editor.undo();
    expect(placed()).toEqual(before);

    pressPanelHandle(context, pointer({ clientX: 500, clientY: 600 }), "panel-1", "rotate");
    tool.pointerMove(pointer({ clientX: 600, clientY: 700 }));
    expect(placed().rotation).toBeCloseTo(90, 9);
    tool.pointerCancel(pointer());
    expect(placed()).toEqual(before);
    expect(editor.getState().canUndo).toBe(false);
  });
});
