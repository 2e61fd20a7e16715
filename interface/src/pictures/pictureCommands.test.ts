import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { builtinTemplateById } from "../panels/templates/builtinTemplates";
import { createEditor, type Editor } from "../editor/commands/editor";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import { createAssetFile } from "../document/projectAssets";
import type { Panel } from "../document/schema";
import { coverFit } from "../document/panelPictureFit";
import { illustrationSize } from "./backgroundScaling";
import { panelForNewImage } from "./panelForNewImage";
import { uploadFile } from "./commands/uploads";
import { PICTURE_COMMANDS } from "./commands";
import { PANEL_COMMANDS } from "../panels/commands";

// The web view decodes pictures; here a file's name says its size ("2000x1000.png").
vi.mock("./pngConversion", async (original) => ({
  ...(await original<typeof import("./pngConversion")>()),
  convertToPng: async (file: File, path: string) => {
    const [width, height] = file.name.split(".")[0].split("x").map(Number);
    return { file: createAssetFile(path, file), width, height };
  },
}));
const picture = (width: number, height: number) =>
  new File([new Uint8Array([137, 80])], `${width}x${height}.png`, { type: "image/png" });

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => urls.restore());

async function twoPanels(): Promise<Editor> {
  const editor = createEditor({ commands: [...PICTURE_COMMANDS, ...PANEL_COMMANDS] });
  await editor.applyTemplate("2koma-01", null, "B5");
  editor.history.reset();
  return editor;
}
const panelOf = (editor: Editor, id: string) =>
  editor.getState().page.template!.panels.find((panel) => panel.id === id)!;

describe("coverFit", () => {
  it("covers the box and centres the picture, within the document's scale range", () => {
    const box = { x: 0, y: 0, width: 1066, height: 731.3245 };
    const fit = coverFit(box, { width: 2000, height: 1000 });
    expect(fit.scale).toBeCloseTo(0.7313245, 7);
    expect(fit.offsetX).toBeCloseTo(-198.3245, 4);
    expect(fit.offsetY).toBeCloseTo(0, 6);
    // A small picture in a large panel would need 33.3; it is centred at 10 instead.
    expect(coverFit({ x: 0, y: 0, width: 1066, height: 1491 }, { width: 32, height: 45 })).toEqual({
      scale: 10,
      offsetX: 373,
      offsetY: 520.5,
    });
    expect(coverFit({ x: 10, y: 10, width: 20, height: 20 }, { width: 4000, height: 4000 }).scale).toBe(0.05);
  });
});

describe("panel pictures", () => {
  it("fits a 2000 x 1000 picture into 2koma-01's panel-1 and copies it into panel-2 at the same scale", async () => {
    const editor = await twoPanels();
    await editor.setPanelImage("panel-1", picture(2000, 1000));
    const first = panelOf(editor, "panel-1");
    expect(first).toMatchObject({
      imageWidth: 2000,
      imageHeight: 1000,
      imageFile: `pages/${editor.getState().page.id}/panels/panel-1.png`,
    });
    expect(first.scale).toBeCloseTo(0.7313245, 7);
    expect(first.offsetX).toBeCloseTo(-198.3245, 4);
    expect(first.offsetY).toBeCloseTo(0, 6);
    expect(editor.getState().status).toBe("editor.status.panelImageSet");

    editor.copyPanelImage("panel-1");
    const second = panelOf(editor, "panel-2");
    expect(second.scale).toBeCloseTo(0.7313245, 7);
    expect(second.offsetY).toBeCloseTo(759.6755, 4);
    expect(second).not.toHaveProperty("crop");
    expect(editor.getState().pageAssets.images.has("panel-2")).toBe(true);
    expect(editor.getState().status).toBe("editor.status.panelImageCopied");

    editor.clearPanelImage("panel-1");
    expect(panelOf(editor, "panel-1")).toEqual({
      id: "panel-1",
      points: first.points,
      offsetX: 0,
      offsetY: 0,
      scale: 1,
      rotation: 0,
    });
    expect(editor.getState().pageAssets.images.has("panel-1")).toBe(false);
  });

  it("chooses the selected empty panel, else the first empty one, else the selected filled one, else none", () => {
    const panels = builtinTemplateById("3koma-01")!.panels.map(
      (panel) => ({ ...panel, offsetX: 0, offsetY: 0, scale: 1, rotation: 0 }) as Panel,
    );
    const filled = (panel: Panel): Panel => ({
      ...panel,
      imageFile: `x/${panel.id}.png`,
      imageWidth: 1,
      imageHeight: 1,
    });
    const partly = [filled(panels[0]), panels[1], panels[2]];
    expect(panelForNewImage(partly, "panel-3")).toBe("panel-3");
    expect(panelForNewImage(partly, "panel-1")).toBe("panel-2");
    expect(panelForNewImage(partly, null)).toBe("panel-2");
    const all = panels.map(filled);
    expect(panelForNewImage(all, "panel-2")).toBe("panel-2");
    expect(panelForNewImage(all, null)).toBeNull();
  });
});

describe("the page background", () => {
  it.each([
    [
      { width: 6000, height: 8000 },
      { width: 3072, height: 4096 },
    ],
    [
      { width: 6071, height: 8598 },
      { width: 2892, height: 4096 },
    ],
    [
      { width: 5000, height: 100 },
      { width: 4096, height: 82 },
    ],
    [
      { width: 100000, height: 1 },
      { width: 4096, height: 1 },
    ],
    [
      { width: 4096, height: 4096 },
      { width: 4096, height: 4096 },
    ],
    [
      { width: 600, height: 400 },
      { width: 600, height: 400 },
    ],
  ])("makes a %o picture an illustration of %o", (natural, expected) => {
    expect(illustrationSize(natural)).toEqual(expected);
  });

  it("takes the picture's size as the canvas, never one beyond 4096 px a side, and clears to the paper's one panel", () => {
    const editor = createEditor({ commands: [...PICTURE_COMMANDS, ...PANEL_COMMANDS] });
    editor.clearTemplate();
    const path = `pages/${editor.getState().page.id}/background.png`;
    const before = editor.getState().page;
    expect(() =>
      editor.setBackgroundPicture({ file: createAssetFile(path, new Uint8Array([1])), width: 5000, height: 100 }, null),
    ).toThrow(/larger than a page/);
    expect(editor.getState().page).toBe(before);
    expect(editor.getState().pageAssets.background).toBeNull();

    expect(
      editor.setBackgroundPicture(
        { file: createAssetFile(path, new Uint8Array([1])), width: 4096, height: 100 },
        { width: 1000, height: 800 },
      ),
    ).toBe(true);
    expect(editor.getState().page).toMatchObject({
      canvas: { width: 4096, height: 100 },
      backgroundFile: path,
      backgroundTransform: { offsetX: 0, offsetY: 0, scale: 1, rotation: 0 },
    });
    expect(editor.getState().status).toBe("editor.status.backgroundLoaded");

    editor.clearBackground();
    const cleared = editor.getState().page;
    expect(cleared).not.toHaveProperty("backgroundFile");
    expect(cleared.canvas).toEqual({ width: 1066, height: 1491 });
    expect(cleared.template?.id).toBe("full");
    expect(editor.getState().status).toBe("editor.status.illustrationCleared");
  });
});

describe("image layers and the gallery", () => {
  it("fits a wide picture inside the page, never below the smallest scale", async () => {
    const editor = createEditor({ commands: [...PICTURE_COMMANDS, ...PANEL_COMMANDS] });
    await editor.addImageFile(picture(3000, 1000));
    await editor.addImageFile(picture(1066 * 30, 100), { x: 5, y: 6 });
    const [first, second] = editor.getState().page.layers;
    expect(first).toMatchObject({ type: "image", width: 3000, height: 1000, x: 533, y: 745.5, scale: 1066 / 3000 });
    expect(second).toMatchObject({ x: 5, y: 6, scale: 0.05 });
    expect(editor.getState().selectedIds).toEqual([second.id]);
    expect(editor.getState().status).toBe("editor.status.imageInserted");
  });

  it("keeps gallery pictures outside the history, and a placed copy when its entry is removed", async () => {
    const editor = createEditor({ commands: [...PICTURE_COMMANDS, ...PANEL_COMMANDS] });
    const upload = (await editor.addUpload(picture(300, 200)))!;
    expect(editor.getState().project.uploads).toEqual([upload]);
    const file = (await uploadFile(editor.getState(), upload.id))!;
    expect([file.name, file.type]).toEqual(["300x200.png", "image/png"]);
    await editor.addImageFile(file);
    editor.removeUpload(upload.id);
    expect(editor.getState().project).not.toHaveProperty("uploads");
    expect(await uploadFile(editor.getState(), upload.id)).toBeUndefined();
    expect(editor.getState().page.layers).toHaveLength(1);
    expect(editor.history.heldSnapshots()).toHaveLength(1);
  });
});
