import { describe, expect, it } from "vitest";
import { printRects } from "../../document/paper";
import { detectGutters } from "./gutters";
import { projectGutterPx } from "../commands/panelEditing";
import { createEditor } from "../../editor/commands/editor";
import { pressEditHandle, type EditHandleTarget, type PanelEditContext } from "./panelEditStates";
import { StageTool, type ToolPointer } from "../../editor/stage/tool/stageTool";
import { PANEL_COMMANDS } from "../commands";

/** An editor on a built-in layout, with the stage tool and the edit context wired to it at a zoom. */
async function onTemplate(id: string, zoom = 1) {
  const editor = createEditor({ commands: PANEL_COMMANDS });
  await editor.applyTemplate(id, null, "B5");
  editor.setZoom(zoom);
  const tool = new StageTool(
    {
      endGesture: () => editor.history.endGesture(),
      cancelGesture: () => editor.history.cancelGesture(),
    },
    ["panelEdit"],
  );
  let marks = 0;
  const context: PanelEditContext = {
    tool,
    zoom: () => editor.getState().project.editor.zoom,
    // The stage's top left at the client origin.
    toCanvas: (clientX, clientY) => [clientX / zoom, clientY / zoom],
    panels: () => editor.getState().page.template?.panels ?? [],
    canvas: () => editor.getState().page.canvas,
    gutter: () => projectGutterPx(editor.getState()),
    rects: () => {
      const { frame, trim } = printRects("B5", editor.getState().page.canvas);
      return [frame, trim];
    },
    markGesture: () => {
      marks += 1;
      editor.history.endGesture();
    },
    write: (shapes) => void editor.setPanelShapes(shapes),
  };
  const points = (panelId: string) =>
    editor.getState().page.template!.panels.find((panel) => panel.id === panelId)!.points;
  const steps = () => editor.history.heldSnapshots().length;
  return { editor, tool, context, points, steps, marks: () => marks };
}

const pointer = (clientX: number, clientY: number, keys: Partial<ToolPointer> = {}): ToolPointer => ({
  pointerId: 1,
  clientX,
  clientY,
  buttons: 1,
  shiftKey: false,
  altKey: false,
  ...keys,
});

/** Presses at `from` and moves through `moves`, then releases (or cancels). */
function drag(
  setup: Awaited<ReturnType<typeof onTemplate>>,
  target: EditHandleTarget,
  from: [number, number],
  moves: ToolPointer[],
  end: "up" | "cancel" = "up",
) {
  expect(pressEditHandle(setup.context, pointer(...from), target)).toBe(true);
  for (const move of moves) setup.tool.pointerMove(move);
  const guides = setup.tool.getView().guides;
  if (end === "up") setup.tool.pointerUp({ pointerId: 1 });
  else setup.tool.pointerCancel({ pointerId: 1 });
  return guides;
}

describe("the panel edit drags as a stage tool state", () => {
  it("moves a gutter's two edges together as one undo step, after the 4-pixel arm", async () => {
    const setup = await onTemplate("2koma-01");
    const before = setup.steps();
    const [pair] = detectGutters(setup.context.panels());
    const target: EditHandleTarget = { kind: "gutter", pair };

    // A 3 px jitter changes nothing and opens no step.
    drag(setup, target, [500, 745], [pointer(500, 748)]);
    expect(setup.points("panel-1")[0][1]).toBe(731.3245);
    expect([setup.steps(), setup.marks()]).toEqual([before, 0]);

    drag(setup, target, [500, 745], [pointer(500, 760), pointer(500, 800), pointer(500, 845)]);
    const bottom = setup.points("panel-1")[0][1];
    const top = setup.points("panel-2")[0][1];
    expect(bottom).toBeCloseTo(831.3245, 6);
    expect(top - bottom).toBeCloseTo(28.351, 3);
    expect([setup.steps(), setup.marks()]).toEqual([before + 1, 1]);

    setup.editor.undo();
    expect(setup.points("panel-1")[0][1]).toBe(731.3245);
  });

  it("puts back the shapes and forgets the step when the drag is called off", async () => {
    const setup = await onTemplate("2koma-01");
    const before = setup.steps();
    const shape = JSON.stringify(setup.points("panel-1"));
    drag(
      setup,
      { kind: "vertex", panelId: "panel-1", index: 0 },
      [0, 731],
      [pointer(40, 700), pointer(80, 650)],
      "cancel",
    );
    expect(JSON.stringify(setup.points("panel-1"))).toBe(shape);
    expect(setup.steps()).toBe(before);
    expect(setup.tool.getView().guides).toEqual([]);
  });

  it("snaps a vertex to another panel's vertical edge with its guide; Alt follows the pointer exactly", async () => {
    // 2koma-03 on B5: panel-2 sits below panel-1, both between x 107.734 and 958.266.
    const setup = await onTemplate("2koma-03");
    const corner = setup.points("panel-1")[0];
    const target: EditHandleTarget = { kind: "vertex", panelId: "panel-1", index: 0 };
    // 4 pixels right of the base frame's left side: pulled onto it.
    const guides = drag(
      setup,
      target,
      [corner[0], corner[1]],
      [pointer(corner[0] + 10, corner[1] - 40), pointer(111.734, corner[1] - 40)],
    );
    expect(setup.points("panel-1")[0][0]).toBeCloseTo(107.734, 6);
    expect(guides.some((guide) => guide.axis === "x" && Math.abs(guide.position - 107.734) < 1e-6)).toBe(true);

    setup.editor.undo();
    drag(
      setup,
      target,
      [corner[0], corner[1]],
      [pointer(corner[0] + 10, corner[1] - 40, { altKey: true }), pointer(111.734, corner[1] - 40, { altKey: true })],
    );
    expect(setup.points("panel-1")[0]).toEqual([111.734, corner[1] - 40]);
  });

  it("keeps a Shift-dragged vertex on one of its two edges", async () => {
    const setup = await onTemplate("2koma-03");
    const start = setup.points("panel-1").map(([x, y]) => [x, y]);
    const [x0, y0] = start[0];
    // Mostly along the horizontal edge: the vertex slides along it.
    drag(
      setup,
      { kind: "vertex", panelId: "panel-1", index: 0 },
      [x0, y0],
      [pointer(x0 + 60, y0 + 15, { shiftKey: true })],
    );
    expect(setup.points("panel-1")[0]).toEqual([x0 + 60, y0]);
    expect(setup.points("panel-1").slice(1)).toEqual(start.slice(1));
  });

  it("stops a vertex at the canvas edge and leaves a folding shape at the last valid one", async () => {
    const setup = await onTemplate("2koma-03");
    const [x0, y0] = setup.points("panel-1")[0];
    const target: EditHandleTarget = { kind: "vertex", panelId: "panel-1", index: 0 };
    drag(setup, target, [x0, y0], [pointer(-300, y0 + 20, { altKey: true })]);
    expect(setup.points("panel-1")[0]).toEqual([0, y0 + 20]);

    setup.editor.undo();
    // Past the opposite side the panel would fold over itself: the last accepted position stays.
    drag(setup, target, [x0, y0], [pointer(x0 + 100, y0, { altKey: true }), pointer(1000, 50, { altKey: true })]);
    expect(setup.points("panel-1")[0]).toEqual([x0 + 100, y0]);
  });

  it("snaps an edge to another panel's edge, and near its start to the line one gutter away", async () => {
    const setup = await onTemplate("2koma-03");
    const panel1 = setup.points("panel-1");
    // The bottom edge of panel-1 runs from point 3 to point 0 (right to left) at y 731.3245.
    const bottomEdge = panel1.findIndex((p, i) => {
      const q = panel1[(i + 1) % panel1.length];
      return Math.abs(p[1] - 731.3245) < 1e-6 && Math.abs(q[1] - 731.3245) < 1e-6;
    });
    const target: EditHandleTarget = { kind: "edge", panelId: "panel-1", index: bottomEdge };
    drag(setup, target, [500, 731], [pointer(500, 745), pointer(500, 756)]);
    expect(setup.points("panel-1")[(bottomEdge + 1) % 4][1]).toBeCloseTo(759.6755, 4);

    setup.editor.undo();
    drag(setup, target, [500, 731], [pointer(500, 700), pointer(500, 735)]);
    // 759.6755 less the exact 5 mm gutter (28.35106 px).
    expect(setup.points("panel-1")[bottomEdge][1]).toBeCloseTo(731.3245, 3);
  });
});
