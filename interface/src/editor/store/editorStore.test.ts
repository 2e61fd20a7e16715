import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { layerImageEntryPath, backgroundEntryPath, panelImageEntryPath } from "../../document/entryPaths";
import { createPage } from "../../document/project";
import { parseProject, type ImageLayer, type Layer, type Page, type TextLayer } from "../../document/schema";
import { createEditor as createEditorStore, type Editor as EditorStore } from "../commands/editor";
import { stubPreviewUrls, type PreviewUrlLedger } from "./previewUrlStub";
import { createAssetFile, withPageImage, withoutPageImages, withUploadAsset, type AssetFile } from "./projectAssets";

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => urls.restore());

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function textLayer(id: string, extra: Partial<TextLayer> = {}): TextLayer {
  return {
    id,
    type: "text",
    name: `Text ${id}`,
    x: 100,
    y: 100,
    scale: 1,
    rotation: 0,
    text: `text ${id}`,
    font: "Serif",
    size: 40,
    fill: "#111111",
    stroke: "#222222",
    strokeWidth: 2,
    orientation: "vertical",
    align: "center",
    lineJoin: "miter",
    ...extra,
  };
}

function imageLayer(pageId: string, id: string, extra: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id,
    type: "image",
    name: `Picture ${id}`,
    x: 50,
    y: 60,
    scale: 1,
    rotation: 0,
    width: 40,
    height: 30,
    imageFile: layerImageEntryPath(pageId, id),
    ...extra,
  };
}

const png = (path: string) => createAssetFile(path, new Uint8Array([137, 80, 78, 71]));

function makeStore() {
  const onStatus = vi.fn();
  const store = createEditorStore({ onStatus });
  return { store, onStatus };
}

const s = (store: EditorStore) => store.getState();

/** A store with pages page-1, p2, p3 (page-1 active) and no history. */
function threePages() {
  const made = makeStore();
  const { store } = made;
  store.setProject((project) => ({
    ...project,
    pages: [project.pages[0], createPage("p2"), createPage("p3", "A4")],
  }));
  return made;
}

/** Adds an image layer with its picture to the active page: images first, then the page. */
function addPicture(store: EditorStore, id: string): AssetFile {
  const pageId = s(store).page.id;
  const file = png(layerImageEntryPath(pageId, id));
  store.updateAssets((assets) => withPageImage(assets, id, file));
  store.setLayers((layers) => [...layers, imageLayer(pageId, id)]);
  return file;
}

describe("updatePage", () => {
  it("refuses a locked page without a step or a change", () => {
    const { store, onStatus } = makeStore();
    store.setPageLocked("page-1", true);
    onStatus.mockClear();
    const before = s(store).project;
    const change = vi.fn((page: Page) => ({ ...page, name: "x" }));
    expect(store.updatePage(change)).toBe(false);
    expect(change).not.toHaveBeenCalled();
    expect(s(store).project).toBe(before);
    expect(s(store).canUndo).toBe(false);
    expect(s(store).status).toBe("editor.status.pageLocked");
    expect(onStatus).toHaveBeenCalledWith("editor.status.pageLocked");
  });

  it("keeps untouched pages and layers by identity", () => {
    const { store } = threePages();
    store.setLayers(() => [textLayer("a"), textLayer("b")]);
    const before = s(store).project;
    store.setLayers((layers) => layers.map((layer) => (layer.id === "b" ? { ...layer, x: 1 } : layer)));
    const after = s(store).project;
    expect(after.pages[1]).toBe(before.pages[1]);
    expect(after.pages[2]).toBe(before.pages[2]);
    expect(after.pages[0].layers[0]).toBe(before.pages[0].layers[0]);
    expect(after.pages[0].template).toBe(before.pages[0].template);
  });

  it("records nothing for a change that changes nothing", () => {
    const { store } = makeStore();
    expect(store.updatePage((page) => page)).toBe(true);
    expect(s(store).canUndo).toBe(false);
  });

  it("makes one step of a coalesced gesture and two of two gestures", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a")]);
    store.history.reset();
    const drag = () => {
      for (let i = 1; i <= 200; i += 1) {
        store.setLayers((layers) => layers.map((layer) => ({ ...layer, x: layer.x + 1 })), { coalesce: true });
      }
      store.history.endGesture();
    };
    drag();
    expect(s(store).page.layers[0].x).toBe(300);
    drag();
    expect(s(store).page.layers[0].x).toBe(500);
    expect(store.history.undo()).toBe(true);
    expect(s(store).page.layers[0].x).toBe(300);
    expect(store.history.undo()).toBe(true);
    expect(s(store).page.layers[0].x).toBe(100);
    expect(store.history.undo()).toBe(false);
  });

  it("closes an open gesture at any record without coalesce", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a")], { coalesce: true });
    store.setLayers((layers) => [...layers, textLayer("b")]);
    store.setLayers((layers) => [...layers, textLayer("c")], { coalesce: true });
    let undos = 0;
    while (store.history.undo()) undos += 1;
    expect(undos).toBe(3);
  });
});

describe("undo and redo", () => {
  // Each case changes the store of threePages(); undo must bring back exactly the pages and the
  // active page from before, and redo exactly those from after.
  const cases: Array<[string, (store: EditorStore) => void]> = [
    ["addPage", (store) => store.addPage()],
    ["addPage at start", (store) => store.addPage("start")],
    ["duplicatePage", (store) => store.duplicatePage("p2")],
    ["removePage", (store) => store.removePage("page-1")],
    ["reorderPage", (store) => store.reorderPage("p3", 0)],
    ["renamePage", (store) => store.renamePage("p2", "Cover")],
    ["setPageBackgroundColor", (store) => store.setPageBackgroundColor("p2", "#ff0000")],
    ["add a layer", (store) => store.setLayers((layers) => [...layers, textLayer("new")])],
    ["change a layer", (store) => store.setLayers((layers) => layers.map((l) => ({ ...l, rotation: 45 })))],
    ["reorderLayer", (store) => store.reorderLayer("a", 2)],
    ["moveLayerOrder", (store) => store.moveLayerOrder("c", "back")],
    ["removeLayer", (store) => store.removeLayer("b")],
    ["removeLayers", (store) => store.removeLayers(["a", "c"])],
    ["duplicateLayer", (store) => store.duplicateLayer(s(store).page.layers[0])],
    ["clearPage", (store) => store.clearPage()],
  ];

  it.each(cases)("undoes and redoes %s", (_name, change) => {
    const { store } = threePages();
    store.setLayers(() => [textLayer("a"), textLayer("b"), textLayer("c")]);
    store.history.reset();
    const before = s(store).project;
    change(store);
    const after = s(store).project;
    expect(after).not.toEqual(before);
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages).toEqual(before.pages);
    expect(s(store).project.editor.activePageId).toBe(before.editor.activePageId);
    expect(store.history.redo()).toBe(true);
    expect(s(store).project.pages).toEqual(after.pages);
    expect(s(store).project.editor.activePageId).toBe(after.editor.activePageId);
    expect(() => parseProject(s(store).project)).not.toThrow();
  });

  it("keeps 50 steps", () => {
    const { store } = makeStore();
    for (let i = 0; i < 51; i += 1) store.setLayers((layers) => [...layers, textLayer(`l${i}`)]);
    let undos = 0;
    while (store.history.undo()) undos += 1;
    expect(undos).toBe(50);
    expect(s(store).page.layers.map((layer) => layer.id)).toEqual(["l0"]);
    expect(store.history.undo()).toBe(false);
  });

  it("empties the selection on restore and leaves settings outside the history alone", () => {
    const { store } = threePages();
    store.setLayers(() => [textLayer("a")]);
    store.setSelectedId("a");
    store.setZoom(2);
    store.setForm((form) => ({ ...form, text: "typed" }));
    store.setReadingDirection("ltr");
    store.setHasCover(false);
    store.setPageLocked("p3", true);
    store.setProject((project) => ({ ...project, uploads: [{ id: "u", name: "u.png", file: "uploads/u.png", width: 1, height: 1 }] }));
    const upload = png("uploads/u.png");
    store.commitAssets(withUploadAsset(s(store).assets, "u", upload));
    expect(store.history.undo()).toBe(true);
    const { project, assets, selectedIds } = s(store);
    expect(project.pages[0].layers).toEqual([]);
    expect(selectedIds).toEqual([]);
    expect(project.editor.zoom).toBe(2);
    expect(project.editor.form.text).toBe("typed");
    expect(project.readingDirection).toBe("ltr");
    expect(project.hasCover).toBe(false);
    expect(project.pages[2].locked).toBe(true);
    expect(project.uploads).toHaveLength(1);
    expect(assets.uploads.get("u")).toBe(upload);
  });

  it("restores the layer flags of the snapshot", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a"), textLayer("b")]);
    store.reorderLayer("a", 1);
    store.setLayerLocked("a", true);
    store.setLayerHidden("b", true);
    expect(store.history.undo()).toBe(true);
    expect(s(store).page.layers.map((layer) => [layer.id, layer.locked, layer.hidden])).toEqual([
      ["a", undefined, undefined],
      ["b", undefined, undefined],
    ]);
  });

  it("switches back to the page that was active when the step was recorded", () => {
    const { store } = threePages();
    store.selectPage("p2");
    store.setLayers(() => [textLayer("a")]);
    store.selectPage("p3");
    expect(store.history.undo()).toBe(true);
    expect(s(store).page.id).toBe("p2");
    expect(s(store).page.layers).toEqual([]);
  });
});

describe("lock rules of the history", () => {
  it("refuses an undo that would change a page locked since, and allows it once unlocked", () => {
    const { store, onStatus } = threePages();
    store.selectPage("p2");
    store.setLayers(() => [textLayer("a")]);
    store.setPageLocked("p2", true);
    const before = s(store).project;
    onStatus.mockClear();
    expect(store.history.undo()).toBe(false);
    expect(s(store).project).toBe(before);
    expect(s(store).canUndo).toBe(true);
    expect(s(store).status).toBe("editor.status.pageLocked");
    expect(onStatus).toHaveBeenCalledWith("editor.status.pageLocked");
    store.setPageLocked("p2", false);
    expect(store.history.undo()).toBe(true);
    expect(s(store).page.layers).toEqual([]);
  });

  it("allows an undo that leaves a locked page as it is, and keeps it locked", () => {
    const { store } = threePages();
    store.setLayers(() => [textLayer("a")]);
    store.setPageLocked("p2", true);
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages[0].layers).toEqual([]);
    expect(s(store).project.pages[1].locked).toBe(true);
    expect(store.history.redo()).toBe(true);
    expect(s(store).project.pages[1].locked).toBe(true);
  });

  it("refuses an undo that would delete a locked page", () => {
    const { store } = threePages();
    store.addPage();
    const added = s(store).page.id;
    store.setPageLocked(added, true);
    expect(store.history.undo()).toBe(false);
    expect(s(store).project.pages.map((page) => page.id)).toContain(added);
  });

  it("refuses a redo onto a locked page", () => {
    const { store } = threePages();
    store.setLayers(() => [textLayer("a")]);
    store.history.undo();
    store.setPageLocked("page-1", true);
    expect(store.history.redo()).toBe(false);
    expect(s(store).canRedo).toBe(true);
  });

  it("does not repaint a locked page's ground colour", () => {
    const { store } = threePages();
    store.setPageBackgroundColor("p2", "#ff0000");
    store.history.endGesture();
    store.setPageLocked("p2", true);
    expect(store.history.undo()).toBe(false);
    expect(s(store).project.pages[1].backgroundColor).toBe("#ff0000");
  });

  it("brings back a removed page that was unlocked, lock flag as it was", () => {
    const { store } = threePages();
    store.setPageLocked("p3", true);
    store.setPageLocked("p3", false);
    store.removePage("p3");
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages[2]).not.toHaveProperty("locked");
  });
});

describe("preview URLs", () => {
  it("keeps a replaced image's URL while a step can show it and releases it when the last one goes", async () => {
    const { store } = makeStore();
    const first = addPicture(store, "pic");
    const second = png(first.path);
    store.updateAssets((assets) => withPageImage(assets, "pic", second));
    store.setLayers((layers) => layers.map((layer) => ({ ...layer, x: 1 })));
    await settle();
    expect(urls.revoked).toEqual([]);

    expect(store.history.undo()).toBe(true);
    expect(s(store).pageAssets.images.get("pic")).toBe(first);
    // A new step after the undo drops the redo snapshot, the only holder of the second picture.
    store.setLayers((layers) => layers.map((layer) => ({ ...layer, y: 1 })));
    await settle();
    expect(urls.revoked).toEqual([second.previewUrl]);
  });

  it("releases the oldest snapshot's images when it falls off past 50 steps", async () => {
    const { store } = makeStore();
    const old = addPicture(store, "pic");
    store.removeLayer("pic");
    for (let i = 0; i < 49; i += 1) store.setLayers((layers) => [...layers, textLayer(`l${i}`)]);
    await settle();
    expect(urls.revoked).toEqual([]);
    store.setLayers((layers) => [...layers, textLayer("last")]);
    await settle();
    expect(urls.revoked).toEqual([old.previewUrl]);
  });

  it("keeps a removed page's images working through undo", async () => {
    const { store } = threePages();
    store.selectPage("p2");
    const picture = addPicture(store, "pic");
    store.removePage("p2");
    await settle();
    expect(store.history.undo()).toBe(true);
    expect(s(store).page.id).toBe("p2");
    expect(s(store).pageAssets.images.get("pic")).toBe(picture);
    expect(urls.live().has(picture.previewUrl)).toBe(true);
  });

  it("releases images replaced inside one gesture, which no step holds", async () => {
    const { store } = makeStore();
    const files = [addPicture(store, "pic")];
    for (let i = 0; i < 3; i += 1) {
      const next = png(files[0].path);
      files.push(next);
      store.updateAssets((assets) => withPageImage(assets, "pic", next));
      store.setLayers((layers) => layers.map((layer) => ({ ...layer, x: i })), { coalesce: true });
    }
    store.history.endGesture();
    await settle();
    // The first picture is in the gesture's step; the two in between are gone for good.
    expect(urls.revoked).toEqual([files[1].previewUrl, files[2].previewUrl]);
  });

  it("releases the files of a write refused on a locked page", async () => {
    const { store } = makeStore();
    store.setPageLocked("page-1", true);
    const file = png("pages/page-1/images/x.png");
    store.updateAssets((assets) => withPageImage(assets, "x", file));
    expect(urls.revoked).toEqual([file.previewUrl]);
    expect(s(store).pageAssets.images.size).toBe(0);
  });

  it("releases everything on reset and replace", async () => {
    const { store } = makeStore();
    addPicture(store, "a");
    addPicture(store, "b");
    store.removeLayers(["a"]);
    await settle();
    store.replaceProject(s(store).project, { pages: new Map(), uploads: new Map() }, "/tmp/x.tvk");
    expect(urls.live().size).toBe(0);
    expect(s(store).canUndo).toBe(false);
    expect(s(store).currentPath).toBe("/tmp/x.tvk");
  });

  it("records the images as they were before the operation's own write", () => {
    const { store } = makeStore();
    const first = addPicture(store, "pic");
    const second = png(first.path);
    // Images first, page second, as every operation does.
    store.updateAssets((assets) => withPageImage(assets, "pic", second));
    store.setLayers((layers) => layers.map((layer) => ({ ...layer, name: "replaced" })));
    store.history.undo();
    expect(s(store).pageAssets.images.get("pic")).toBe(first);
    store.history.undo();
    expect(s(store).pageAssets.images.size).toBe(0);
    store.history.redo();
    store.history.redo();
    expect(s(store).pageAssets.images.get("pic")).toBe(second);
  });
});

describe("asynchronous operations", () => {
  it("land on the page they started on", async () => {
    const { store } = threePages();
    const scope = store.pageScope();
    store.selectPage("p2");
    await Promise.resolve();
    const file = png(layerImageEntryPath(scope.pageId, "late"));
    scope.updateAssets((assets) => withPageImage(assets, "late", file));
    expect(scope.setLayers((layers) => [...layers, imageLayer(scope.pageId, "late")])).toBe(true);
    const { project, page, assets } = s(store);
    expect(page.id).toBe("p2");
    expect(page.layers).toEqual([]);
    expect(project.pages[0].layers.map((layer) => layer.id)).toEqual(["late"]);
    expect(assets.pages.get("page-1")?.images.get("late")).toBe(file);
    expect(scope.readAssets().images.get("late")).toBe(file);
    expect(store.pageAssetsFor("page-1").images.get("late")).toBe(file);
    expect(store.pageAssetsFor("p3").images.size).toBe(0);
  });

  it("change nothing when their page was deleted or locked meanwhile", () => {
    const { store } = threePages();
    store.selectPage("p2");
    const scope = store.pageScope();
    store.setPageLocked("p2", true);
    expect(scope.setLayers((layers) => [...layers, textLayer("x")])).toBe(false);
    store.setPageLocked("p2", false);
    store.removePage("p2");
    const file = png("pages/p2/images/x.png");
    scope.updateAssets((assets) => withPageImage(assets, "x", file));
    expect(scope.setLayers((layers) => [...layers, textLayer("x")])).toBe(false);
    expect(urls.revoked).toContain(file.previewUrl);
    expect(s(store).assets.pages.has("p2")).toBe(false);
  });
});

describe("status", () => {
  it("reads every page outcome on a locked page as the lock", () => {
    const { store, onStatus } = makeStore();
    store.setPageStatus("editor.status.pageAdded");
    expect(s(store).status).toBe("editor.status.pageAdded");
    store.setPageLocked("page-1", true);
    store.setPageStatus("editor.status.pageAdded");
    expect(s(store).status).toBe("editor.status.pageLocked");
    onStatus.mockClear();
    store.setStatus("editor.status.ready");
    expect(onStatus).not.toHaveBeenCalled();
  });

  it("tells onStatus about the page limit", () => {
    const { store, onStatus } = makeStore();
    store.setProject((project) => ({
      ...project,
      pages: [project.pages[0], ...Array.from({ length: 199 }, (_, i) => createPage(`p${i}`))],
    }));
    store.addPage();
    store.duplicatePage("page-1");
    expect(s(store).project.pages).toHaveLength(200);
    expect(s(store).canUndo).toBe(false);
    expect(onStatus.mock.calls).toEqual([["editor.status.pageLimitReached"], ["editor.status.pageLimitReached"]]);
  });
});

describe("page operations", () => {
  it.each([
    [undefined, "p2", 1],
    ["p3", "p3", 3],
    ["start", "page-1", 0],
    ["missing", "p3", 3],
  ])("addPage(%s) inserts with the paper of its neighbour", (position, paperFrom, index) => {
    const { store } = threePages();
    store.addPage(position);
    const { project, page, status } = s(store);
    expect(project.pages.indexOf(page)).toBe(index);
    expect(page.id).toMatch(/^page-/);
    const neighbour = project.pages.find((candidate) => candidate.id === paperFrom)!;
    expect(page.canvas).toEqual(neighbour.canvas);
    expect(status).toBe("editor.status.pageAdded");
  });

  it("takes the project paper for a page after one without a template", () => {
    const { store } = makeStore();
    store.setProject((project) => ({
      ...project,
      editor: { ...project.editor, standardPaper: "A5" },
      pages: [{ id: "page-1", canvas: { width: 960, height: 640 }, layers: [] }],
    }));
    store.addPage();
    expect(s(store).page.template?.printPreset).toBe("A5");
  });

  it.each([
    ["page-1", "p2", ["p2", "p3"]],
    ["p3", "p2", ["page-1", "p2"]],
  ])("removePage(%s) of the active page activates %s", (removed, next, remaining) => {
    const { store } = threePages();
    store.selectPage(removed);
    store.setSelectedId("x");
    store.removePage(removed);
    expect(s(store).page.id).toBe(next);
    expect(s(store).project.pages.map((page) => page.id)).toEqual(remaining);
    expect(s(store).selectedIds).toEqual([]);
    expect(s(store).status).toBe("editor.status.pageRemoved");
  });

  it("ignores removing the only page or an unknown one, and refuses a locked one", () => {
    const { store } = makeStore();
    store.removePage("page-1");
    store.removePage("nope");
    expect(s(store).project.pages).toHaveLength(1);
    expect(s(store).status).toBe("editor.status.ready");
    store.setPageLocked("page-1", true);
    store.removePage("page-1");
    expect(s(store).status).toBe("editor.status.pageLocked");
  });

  it.each([
    [-5, ["p3", "page-1", "p2"]],
    [99, ["page-1", "p2", "p3"]],
    [1, ["page-1", "p3", "p2"]],
  ])("reorderPage(p3, %d)", (index, order) => {
    const { store } = threePages();
    store.reorderPage("p3", index);
    expect(s(store).project.pages.map((page) => page.id)).toEqual(order);
    expect(s(store).canUndo).toBe(index !== 99);
  });

  it("refuses to move a locked page but moves others past it", () => {
    const { store } = threePages();
    store.setPageLocked("p2", true);
    store.reorderPage("p2", 0);
    expect(s(store).status).toBe("editor.status.pageLocked");
    store.reorderPage("p3", 0);
    expect(s(store).project.pages.map((page) => page.id)).toEqual(["p3", "page-1", "p2"]);
  });

  it("renames with trimming, removes blank names and skips equal ones", () => {
    const { store } = threePages();
    store.renamePage("p2", "  Opening  ");
    expect(s(store).project.pages[1].name).toBe("Opening");
    store.renamePage("p2", "Opening ");
    store.renamePage("p3", "   ");
    let undos = 0;
    while (store.history.undo()) undos += 1;
    expect(undos).toBe(1);
    store.renamePage("p2", "Opening");
    store.renamePage("p2", "   ");
    expect(s(store).project.pages[1]).not.toHaveProperty("name");
  });

  it("cuts a long page name to the limit without splitting a character", () => {
    const { store } = threePages();
    store.renamePage("p2", "a".repeat(254) + "😀😀");
    const name = s(store).project.pages[1].name!;
    expect(name).toBe("a".repeat(254));
    expect(() => parseProject(s(store).project)).not.toThrow();
  });

  it("treats a colour pick as one step and an empty colour as none", () => {
    const { store } = threePages();
    for (const color of ["#000001", "#000002", "#000003"]) store.setPageBackgroundColor("p2", color);
    store.history.endGesture();
    store.setPageBackgroundColor("p2", "#000003");
    store.setPageBackgroundColor("p2", "");
    expect(s(store).project.pages[1]).not.toHaveProperty("backgroundColor");
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages[1].backgroundColor).toBe("#000003");
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages[1]).not.toHaveProperty("backgroundColor");
    expect(store.history.undo()).toBe(false);
  });

  it("duplicates a locked page unlocked, with its own copies of every image", () => {
    const { store } = makeStore();
    const page = s(store).page;
    const panel = page.template!.panels[0];
    const files = {
      layer: png(layerImageEntryPath("page-1", "pic")),
      panel: png(panelImageEntryPath("page-1", panel.id)),
      background: png(backgroundEntryPath("page-1")),
    };
    store.updateAssets((assets) => ({ ...withPageImage(withPageImage(assets, "pic", files.layer), panel.id, files.panel), background: files.background }));
    store.updatePage((current) => ({
      ...current,
      name: "Source",
      backgroundFile: backgroundEntryPath("page-1"),
      template: { ...current.template!, panels: [{ ...panel, imageFile: files.panel.path }] },
      layers: [textLayer("t"), imageLayer("page-1", "pic")],
    }));
    store.setPageLocked("page-1", true);
    store.duplicatePage("page-1");

    const { project, page: copy, pageAssets, status } = s(store);
    expect(status).toBe("editor.status.pageDuplicated");
    expect(project.pages.map((candidate) => candidate.id)).toEqual(["page-1", copy.id]);
    expect(copy).not.toHaveProperty("locked");
    expect(copy.name).toBe("Source");
    const copiedLayer = copy.layers[1] as ImageLayer;
    const layerFile = pageAssets.images.get(copiedLayer.id)!;
    expect(layerFile.path).toBe(copiedLayer.imageFile);
    expect(layerFile.previewUrl).not.toBe(files.layer.previewUrl);
    expect(pageAssets.images.get(panel.id)!.path).toBe(panelImageEntryPath(copy.id, panel.id));
    expect(pageAssets.background!.path).toBe(backgroundEntryPath(copy.id));
    expect(pageAssets.mosaicMask).toBeNull();
  });
});

describe("layer operations", () => {
  it("duplicates a layer on top, unlocked, offset by 28 screen pixels, with its own picture", async () => {
    const { store } = makeStore();
    const source = addPicture(store, "pic");
    store.setLayerLocked("pic", true);
    store.setZoom(0.5);
    store.duplicateLayer(s(store).page.layers[0]);
    const { page, pageAssets, selectedIds, status } = s(store);
    const copy = page.layers[1] as ImageLayer;
    expect(copy).toMatchObject({ name: "Picture pic copy", x: 50 + 56, y: 60 + 56 });
    expect(copy).not.toHaveProperty("locked");
    expect(copy.imageFile).toBe(layerImageEntryPath("page-1", copy.id));
    const file = pageAssets.images.get(copy.id)!;
    expect(file.path).toBe(copy.imageFile);
    expect(file.blob).not.toBe(source.blob);
    expect(await file.bytes()).toEqual(await source.bytes());
    expect(selectedIds).toEqual([copy.id]);
    expect(status).toBe("editor.status.ready");
  });

  it("keeps a duplicate's name within the limit", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a", { name: "n".repeat(249) + "😀x" })]);
    store.duplicateLayer(s(store).page.layers[0]);
    expect(s(store).page.layers[1].name).toBe("n".repeat(249) + " copy");
  });

  it("adds no layer to a full page", () => {
    const { store } = makeStore();
    store.setLayers(() => Array.from({ length: 100 }, (_, i) => textLayer(`l${i}`)));
    store.setSelectedId("l3");
    store.duplicateLayer(s(store).page.layers[0]);
    expect(s(store).page.layers).toHaveLength(100);
    expect(s(store).selectedIds).toEqual(["l3"]);
  });

  it("removes a layer with its picture and refuses a locked one", () => {
    const { store } = makeStore();
    addPicture(store, "pic");
    store.setLayers((layers) => [...layers, textLayer("t", { locked: true })]);
    store.setSelectedId("pic");
    store.removeLayer("t");
    expect(s(store).status).toBe("editor.status.layerLocked");
    store.removeLayer("pic");
    expect(s(store).page.layers.map((layer) => layer.id)).toEqual(["t"]);
    expect(s(store).pageAssets.images.size).toBe(0);
    expect(s(store).selectedIds).toEqual([]);
    expect(s(store).status).toBe("editor.status.layerRemoved");
  });

  it("removes the unlocked layers of a mixed selection in one step", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a"), textLayer("b", { locked: true }), textLayer("c")]);
    store.history.reset();
    const onStatus = vi.fn();
    store.subscribe(() => onStatus(s(store).status));
    store.toggleSelectedLayer("a");
    store.toggleSelectedLayer("b");
    store.removeLayers(["a", "b"]);
    expect(s(store).page.layers.map((layer) => layer.id)).toEqual(["b", "c"]);
    expect(s(store).selectedIds).toEqual([]);
    expect(s(store).status).toBe("editor.status.layerRemoved");
    expect(onStatus).toHaveBeenCalledWith("editor.status.layerLocked");
    expect(store.history.undo()).toBe(true);
    expect(store.history.undo()).toBe(false);
  });

  it.each([
    ["a", "front", ["b", "c", "a"]],
    ["c", "back", ["c", "a", "b"]],
    ["a", "forward", ["b", "a", "c"]],
    ["b", "backward", ["b", "a", "c"]],
  ] as const)("moveLayerOrder(%s, %s)", (id, move, order) => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a"), textLayer("b"), textLayer("c")]);
    store.moveLayerOrder(id, move);
    expect(s(store).page.layers.map((layer) => layer.id)).toEqual(order);
  });

  it("ignores moves that change nothing", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a"), textLayer("b")]);
    store.history.reset();
    store.moveLayerOrder("b", "front");
    store.moveLayerOrder("a", "backward");
    store.reorderLayer("missing", 0);
    store.reorderLayer("a", -3);
    expect(s(store).canUndo).toBe(false);
    const layers = s(store).page.layers;
    expect(store.canMoveLayer(layers, "b", "forward")).toBe(false);
    expect(store.canMoveLayer(layers, "b", "back")).toBe(true);
    expect(store.canMoveLayer(layers, "a", "backward")).toBe(false);
    expect(store.canMoveLayer(layers, "zzz", "front")).toBe(false);
  });

  it("locks and hides layers without a step; hiding deselects", () => {
    const { store } = makeStore();
    store.setLayers(() => [textLayer("a"), textLayer("b")]);
    store.history.reset();
    store.toggleSelectedLayer("a");
    store.toggleSelectedLayer("b");
    store.setLayerLocked("a", true);
    store.setLayerHidden("b", true);
    expect(s(store).page.layers.map((layer) => [layer.locked, layer.hidden])).toEqual([
      [true, undefined],
      [undefined, true],
    ]);
    expect(s(store).selectedIds).toEqual(["a"]);
    store.setLayerLocked("a", false);
    expect(s(store).page.layers[0]).not.toHaveProperty("locked");
    expect(s(store).canUndo).toBe(false);
    store.setPageLocked("page-1", true);
    store.setLayerHidden("a", true);
    expect(s(store).page.layers[0]).not.toHaveProperty("hidden");
    expect(s(store).status).toBe("editor.status.pageLocked");
  });

  it("clears a page to the default layout of its paper", () => {
    const { store } = makeStore();
    store.setProject((project) => ({ ...project, pages: [createPage("page-1", "A4-L")] }));
    addPicture(store, "pic");
    store.updatePage((page) => ({ ...page, name: "Keep", backgroundColor: "#fff000", mosaic: { type: "blur", blockSize: 3, blurStrength: 4 } }));
    store.setSelectedId("pic");
    store.clearPage();
    expect(s(store).page).toEqual({ ...createPage("page-1", "A4-L"), name: "Keep" });
    expect(s(store).assets.pages.has("page-1")).toBe(false);
    expect(s(store).selectedIds).toEqual([]);
    expect(s(store).status).toBe("editor.status.pageCleared");
    expect(store.history.undo()).toBe(true);
    expect(s(store).pageAssets.images.has("pic")).toBe(true);
  });

  it("fills the text form from a selected text layer and empties only its text otherwise", () => {
    const { store } = makeStore();
    const gradient = { type: "linear", from: "#000000", to: "#ffffff", angle: 90 } as const;
    store.setForm((form) => ({ ...form, fillGradient: gradient, opacity: 0.5 }));
    store.setLayers(() => [textLayer("t", { size: 20, scale: 3 }), imageLayer("page-1", "i")]);
    store.selectLayer("t");
    const form = s(store).project.editor.form;
    expect(form).toEqual({
      text: "text t",
      font: "Serif",
      size: 20,
      fill: "#111111",
      stroke: "#222222",
      strokeWidth: 2,
      orientation: "vertical",
      align: "center",
      lineJoin: "miter",
      opacity: 0.5,
    });
    store.selectLayer("i");
    expect(s(store).project.editor.form).toEqual({ ...form, text: "" });
    expect(s(store).selectedId).toBe("i");
    const before = s(store).project;
    store.selectLayer(null);
    expect(s(store).project).toBe(before);
    expect(s(store).canUndo).toBe(true);
  });

  it("derives the selected layer and the selected pack artwork", () => {
    const { store } = makeStore();
    const art: Layer = { ...imageLayer("page-1", "art"), imageFile: undefined, svgSource: "core/star" };
    store.setLayers(() => [textLayer("t"), art]);
    store.setSelectedId("art");
    expect(s(store).selected).toBe(s(store).page.layers[1]);
    expect(s(store).selectedSvgLayer).toBe(s(store).page.layers[1]);
    store.toggleSelectedLayer("t");
    expect(s(store).selectedId).toBeNull();
    expect(s(store).selected).toBeNull();
  });
});

describe("project settings", () => {
  it("stores cover flags only when they differ from their defaults", () => {
    const { store } = makeStore();
    store.setHasCover(false);
    expect(s(store).project.hasCover).toBe(false);
    store.setHasCover(true);
    expect(s(store).project).not.toHaveProperty("hasCover");
    store.setHasBackCover(true);
    expect(s(store).project.hasBackCover).toBe(true);
    store.setHasBackCover(false);
    expect(s(store).project).not.toHaveProperty("hasBackCover");
    expect(s(store).canUndo).toBe(false);
  });
});

describe("untouched project", () => {
  const a4 = { paper: "A4", gutterMm: 3 } as const;
  const b5 = { paper: "B5", gutterMm: 5 } as const;

  it("follows the settings' defaults, keeping the zoom", () => {
    const store = createEditorStore({ projectDefaults: b5 });
    expect(s(store).project.editor).toMatchObject({ standardPaper: "B5", standardGutterMm: 5 });
    store.setZoom(1.5);
    store.setProjectDefaults(a4);
    expect(s(store).page.canvas).toEqual({ width: 1225, height: 1718 });
    expect(s(store).project.editor).toMatchObject({ standardPaper: "A4", standardGutterMm: 3, zoom: 1.5 });
  });

  it("replaces a project made before the settings arrived", () => {
    const store = createEditorStore();
    store.setProjectDefaults(b5);
    expect(s(store).project.editor.standardPaper).toBe("B5");
  });

  const touches: Array<[string, (store: EditorStore) => void]> = [
    ["a recorded edit", (store) => store.setLayers(() => [textLayer("a")])],
    ["an undone edit", (store) => { store.setLayers(() => [textLayer("a")]); store.history.undo(); }],
    ["a path", (store) => store.setCurrentPath("/tmp/a.tvk")],
    ["a gallery upload", (store) => store.commitAssets(withUploadAsset(s(store).assets, "u", png("uploads/u.png")))],
    ["a listed upload", (store) => store.setProject((p) => ({ ...p, uploads: [{ id: "u", name: "u", file: "uploads/u.png", width: 1, height: 1 }] }))],
    ["a reading direction", (store) => store.setReadingDirection("ltr")],
    ["no front cover", (store) => store.setHasCover(false)],
    ["a back cover", (store) => store.setHasBackCover(true)],
  ];

  it.each(touches)("stays after %s", (_name, touch) => {
    const store = createEditorStore({ projectDefaults: b5 });
    touch(store);
    const before = s(store).project;
    store.setProjectDefaults(a4);
    expect(s(store).project).toBe(before);
  });

  it("leaves the images alone when replacing", () => {
    const store = createEditorStore({ projectDefaults: b5 });
    store.updateAssets((assets) => withoutPageImages(assets, ["none"]));
    const assets = s(store).assets;
    store.setProjectDefaults(a4);
    expect(s(store).assets).toBe(assets);
  });
});
