import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { backgroundEntryPath, panelImageEntryPath } from "../../document/entryPaths";
import type { Panel } from "../../document/schema";
import { createEditor, type Editor } from "../../editor/commands/editor";
import { fitZoom } from "../../editor/stage/zoom";
import { stubPreviewUrls, type PreviewUrlLedger } from "../../editor/store/previewUrlStub";
import { createAssetFile, withPageImage } from "../../document/projectAssets";
import { DEFAULT_IMAGE_TRANSFORM } from "../templates/templates";
import { builtinTemplateById } from "../templates/builtinTemplates";
import { PANEL_COMMANDS } from ".";

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => urls.restore());

const png = () => new Uint8Array([137, 80, 78, 71]);

/** A B5 page laid out as a 2 by 2 grid with pictures in panel-1 and panel-3 and a background picture. */
function gridEditor(): Editor {
  const editor = createEditor({ commands: PANEL_COMMANDS });
  const pageId = editor.getState().page.id;
  const panels = builtinTemplateById("4koma-03")!.panels.map((panel): Panel => ({
    ...panel,
    ...DEFAULT_IMAGE_TRANSFORM,
  }));
  const pictured = (panel: Panel): Panel => ({
    ...panel,
    imageFile: panelImageEntryPath(pageId, panel.id),
    imageWidth: 400,
    imageHeight: 300,
  });
  editor.replacePage(pageId, (page) => ({
    ...page,
    backgroundFile: backgroundEntryPath(pageId),
    template: {
      id: "4koma-03",
      panels: [pictured(panels[0]), panels[1], pictured(panels[2]), panels[3]],
      printPreset: "B5",
    },
  }));
  editor.updateAssets((assets) => ({
    ...withPageImage(
      withPageImage(assets, "panel-1", createAssetFile(panelImageEntryPath(pageId, "panel-1"), png())),
      "panel-3",
      createAssetFile(panelImageEntryPath(pageId, "panel-3"), png()),
    ),
    background: createAssetFile(backgroundEntryPath(pageId), png()),
  }));
  editor.history.reset();
  return editor;
}

describe("applyTemplate", () => {
  it("lays a page out from 2koma-01 on A4 and fits it into the viewport", async () => {
    const editor = createEditor({ projectDefaults: { paper: "A4", gutterMm: 5 }, commands: PANEL_COMMANDS });
    await editor.applyTemplate("2koma-01", { width: 1000, height: 800 }, "A4");
    const { page, project, status } = editor.getState();
    expect(page.canvas).toEqual({ width: 1225, height: 1718 });
    expect(page.template?.id).toBe("2koma-01");
    expect(page.template?.printPreset).toBe("A4");
    expect(page.template?.panels[0].points[0][1]).toBeCloseTo(842.666, 3);
    expect(project.editor.zoom).toBe(fitZoom({ width: 1225, height: 1718 }, { width: 1000, height: 800 }));
    expect(status).toBe("editor.status.templateApplied");
  });

  it("keeps the pictures of surviving panels and lets go of the others and of the background, in one undo step", async () => {
    const editor = gridEditor();
    const before = editor.getState();
    await editor.applyTemplate("2koma-03", null, "B5");
    const { page, pageAssets } = editor.getState();
    expect(page.template?.panels.map((panel) => [panel.id, panel.imageFile])).toEqual([
      ["panel-1", panelImageEntryPath(page.id, "panel-1")],
      ["panel-2", undefined],
    ]);
    expect([...pageAssets.images.keys()]).toEqual(["panel-1"]);
    expect(pageAssets.background).toBeNull();
    expect(page).not.toHaveProperty("backgroundFile");
    // Cover-fitted into the upper panel, 850.532 wide.
    expect(page.template?.panels[0].scale).toBeCloseTo(850.532 / 400, 6);
    expect(editor.getState().project.editor.zoom).toBe(before.project.editor.zoom);

    editor.history.undo();
    expect(editor.getState().page).toEqual(before.page);
    expect([...editor.getState().pageAssets.images.keys()].sort()).toEqual(["panel-1", "panel-3"]);
    expect(editor.getState().pageAssets.background).not.toBeNull();
  });

  it("applies a template it is given, on the paper turned its way", async () => {
    const editor = createEditor({ commands: PANEL_COMMANDS });
    const template = {
      id: "user-1",
      name: "Wide",
      width: 1491,
      height: 1066,
      printPreset: "B5-L" as const,
      panels: [
        {
          id: "panel-1",
          points: [
            [0, 0],
            [1491, 0],
            [1491, 1066],
            [0, 1066],
          ] as [number, number][],
        },
      ],
    };
    await editor.applyTemplate("user-1", null, "A4", template);
    expect(editor.getState().page.canvas).toEqual({ width: 1718, height: 1225 });
    expect(editor.getState().page.template?.printPreset).toBe("A4-L");
  });

  it("rejects an unknown template and changes nothing", async () => {
    const editor = gridEditor();
    const before = editor.getState().page;
    await expect(editor.applyTemplate("9koma-01", null, "B5")).rejects.toThrow("unknown template: 9koma-01");
    expect(editor.getState().page).toBe(before);
    expect(editor.history.canUndo).toBe(false);
  });
});

describe("clearTemplate", () => {
  it("leaves a free canvas without panels or their pictures", () => {
    const editor = gridEditor();
    editor.clearTemplate();
    const { page, pageAssets, status } = editor.getState();
    expect(page).not.toHaveProperty("template");
    expect(page.canvas).toEqual({ width: 960, height: 640 });
    expect(pageAssets.images.size).toBe(0);
    expect(pageAssets.background).not.toBeNull();
    expect(status).toBe("editor.status.templateCleared");
  });
});
