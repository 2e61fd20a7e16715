import { describe, expect, it } from "vitest";
import { panelImageEntryPath } from "../../document/entryPaths";
import { createEditor } from "../../editor/commands/editor";
import { createAssetFile } from "../../document/projectAssets";
import { PANEL_COMMANDS } from ".";

async function onTemplate(id: string) {
  const editor = createEditor({ commands: PANEL_COMMANDS });
  await editor.applyTemplate(id, null, "B5");
  return editor;
}
const panels = (editor: ReturnType<typeof createEditor>) => editor.getState().page.template!.panels;

describe("deletePanel", () => {
  it("renumbers the remaining panels and keeps every picture when renumbering swaps two ids", async () => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    // Four panels listed panel-1, panel-3, panel-2, panel-4: deleting panel-4 turns panel-3 into
    // panel-2 and panel-2 into panel-3.
    editor.splitPanel("panel-1", "horizontal");
    editor.splitPanel("panel-1", "vertical");
    editor.splitPanel("panel-2", "vertical");
    expect(panels(editor).map((panel) => panel.id)).toEqual(["panel-1", "panel-3", "panel-2", "panel-4"]);
    const pageId = editor.getState().page.id;
    editor.replacePage(pageId, (page) => ({
      ...page,
      template: {
        ...page.template!,
        panels: page.template!.panels.map((panel) => ({
          ...panel,
          imageFile: panelImageEntryPath(pageId, panel.id),
          imageWidth: 10,
          imageHeight: 10,
        })),
      },
    }));
    for (const [index, id] of ["panel-1", "panel-2", "panel-3", "panel-4"].entries()) {
      editor.updateAssets((assets) => ({
        ...assets,
        images: new Map([
          ...assets.images,
          [id, createAssetFile(panelImageEntryPath(pageId, id), new Uint8Array([index]))],
        ]),
      }));
    }
    // The store settles its image writes between tasks.
    await Promise.resolve();
    const shapeBefore = panels(editor).map((panel) => JSON.stringify(panel.points));

    expect(editor.deletePanel("panel-4")).toBe(true);
    expect(editor.getState().status).toBe("editor.status.panelDeleted");
    const after = panels(editor);
    expect(after.map((panel) => panel.id)).toEqual(["panel-1", "panel-2", "panel-3"]);
    // The old panel-3 (second in the list) is panel-2 now, with its shape and its picture's bytes.
    expect(after.map((panel) => JSON.stringify(panel.points))).toEqual(shapeBefore.slice(0, 3));
    expect(after.map((panel) => panel.imageFile)).toEqual(
      ["panel-1", "panel-2", "panel-3"].map((id) => panelImageEntryPath(pageId, id)),
    );
    const images = editor.getState().pageAssets.images;
    const bytes = await Promise.all(
      ["panel-1", "panel-2", "panel-3"].map(async (id) => [...(await images.get(id)!.bytes())]),
    );
    expect(bytes).toEqual([[0], [2], [1]]);
    expect(["panel-1", "panel-2", "panel-3"].map((id) => images.get(id)!.path)).toEqual(
      after.map((panel) => panel.imageFile),
    );
    expect(images.has("panel-4")).toBe(false);

    editor.history.undo();
    expect(panels(editor)).toHaveLength(4);
    expect(editor.getState().pageAssets.images.size).toBe(4);
  });

  it("refuses the only panel and an unknown one", () => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    expect(editor.deletePanel("panel-1")).toBe(false);
    expect(editor.deletePanel("panel-9")).toBe(false);
  });
});

describe("the shape commands", () => {
  it("evens out 2koma-03 to 3 mm, and reports nothing when the gutters already have the width", async () => {
    const editor = await onTemplate("2koma-03");
    // The stored 28.351 is a hair off 5 mm (28.35106); evening out closes that, then has nothing to do.
    expect(editor.equalizeGutters()).toBe(true);
    expect(editor.isEnabled("equalizeGutters")).toBe(false);
    expect(editor.equalizeGutters()).toBe(false);
    expect(editor.equalizeGutters({ toMm: 3, status: "editor.status.gutterChanged" })).toBe(true);
    expect(editor.getState().status).toBe("editor.status.gutterChanged");
    expect(panels(editor)[1].points[0][1] - panels(editor)[0].points[0][1]).toBeCloseTo(17.011, 3);
    expect(editor.isEnabled("equalizeGutters")).toBe(true);
  });

  it("fits 2koma-03's panel-1 to the bleed, and has nothing to fit to the frame", async () => {
    const editor = await onTemplate("2koma-03");
    expect(editor.fitPanel("panel-1", "frame")).toBe(false);
    expect(editor.getState().status).toBe("editor.status.panelFitNone");
    expect(editor.fitPanel("panel-1", "bleed")).toBe(true);
    expect(editor.getState().status).toBe("editor.status.panelFitBleed");
    expect(panels(editor)[0].points).toEqual([
      [0, 731.3245],
      [0, 0],
      [1066, 0],
      [1066, 731.3245],
    ]);
    editor.history.undo();
    expect(panels(editor)[0].points[0]).toEqual([107.734, 731.3245]);
  });

  it("nudges by 0.1 mm in one undo step each, and refuses with a status", async () => {
    const editor = await onTemplate("2koma-03");
    expect(editor.nudgePanel("panel-1", "left", 0.1)).toBe(true);
    expect(panels(editor)[0].points[0][0]).toBeCloseTo(107.167, 3);
    editor.history.undo();
    expect(panels(editor)[0].points[0][0]).toBe(107.734);
    for (const mm of [-149, -1000]) {
      expect(editor.nudgePanel("panel-1", "left", mm)).toBe(false);
      expect(editor.getState().status).toBe("editor.status.panelNudgeNone");
    }
  });

  it.each([
    ["a vertex into a 64-point panel", 64, "insert", "editor.status.panelVertexLimit"],
    ["a vertex from a triangle", 3, "remove", "editor.status.panelVertexMin"],
  ] as const)("refuses to %s", (_name, count, action, status) => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    const pageId = editor.getState().page.id;
    const points = Array.from({ length: count }, (_, i): [number, number] => [
      500 + 400 * Math.cos((i / count) * 2 * Math.PI),
      700 + 400 * Math.sin((i / count) * 2 * Math.PI),
    ]);
    editor.replacePage(pageId, (page) => ({
      ...page,
      template: { ...page.template!, panels: [{ ...page.template!.panels[0], points }] },
    }));
    expect(action === "insert" ? editor.insertVertex("panel-1", 0) : editor.removeVertex("panel-1", 0)).toBe(false);
    expect(editor.getState().status).toBe(status);
  });
});
