import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { layerImageEntryPath } from "../../document/entryPaths";
import { createPage } from "../../document/project";
import { parseProject, type Page } from "../../document/schema";
import { createEditor as createEditorStore, type Editor as EditorStore } from "../commands/editor";
import { addPicture, imageLayer, makeStore, png, s, textLayer, threePages } from "../commands/commandTesting";
import { stubPreviewUrls, type PreviewUrlLedger } from "./previewUrlStub";
import { withPageImage, withoutPageImages, withUploadAsset } from "../../document/projectAssets";
import { LAYER_COMMANDS } from "../../layers/commands";
import { PAGE_COMMANDS } from "../../pages/commands";

const COMMANDS = [...LAYER_COMMANDS, ...PAGE_COMMANDS];

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => urls.restore());

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

describe("updatePage", () => {
  it("refuses a locked page without a step or a change", () => {
    const { store, onStatus } = makeStore(COMMANDS);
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
    const { store } = threePages(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    expect(store.updatePage((page) => page)).toBe(true);
    expect(s(store).canUndo).toBe(false);
  });

  it("makes one step of a coalesced gesture and two of two gestures", () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    store.setLayers(() => [textLayer("a")], { coalesce: true });
    store.setLayers((layers) => [...layers, textLayer("b")]);
    store.setLayers((layers) => [...layers, textLayer("c")], { coalesce: true });
    let undos = 0;
    while (store.history.undo()) undos += 1;
    expect(undos).toBe(3);
  });
});

describe("undo and redo", () => {
  // Each case changes the store of threePages(COMMANDS); undo must bring back exactly the pages and the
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
    const { store } = threePages(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    for (let i = 0; i < 51; i += 1) store.setLayers((layers) => [...layers, textLayer(`l${i}`)]);
    let undos = 0;
    while (store.history.undo()) undos += 1;
    expect(undos).toBe(50);
    expect(s(store).page.layers.map((layer) => layer.id)).toEqual(["l0"]);
    expect(store.history.undo()).toBe(false);
  });

  it("empties the selection on restore and leaves settings outside the history alone", () => {
    const { store } = threePages(COMMANDS);
    store.setLayers(() => [textLayer("a")]);
    store.setSelectedId("a");
    store.setZoom(2);
    store.setForm((form) => ({ ...form, text: "typed" }));
    store.setReadingDirection("ltr");
    store.setHasCover(false);
    store.setPageLocked("p3", true);
    store.setProject((project) => ({
      ...project,
      uploads: [{ id: "u", name: "u.png", file: "uploads/u.png", width: 1, height: 1 }],
    }));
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
    const { store } = makeStore(COMMANDS);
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
    const { store } = threePages(COMMANDS);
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
    const { store, onStatus } = threePages(COMMANDS);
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
    const { store } = threePages(COMMANDS);
    store.setLayers(() => [textLayer("a")]);
    store.setPageLocked("p2", true);
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages[0].layers).toEqual([]);
    expect(s(store).project.pages[1].locked).toBe(true);
    expect(store.history.redo()).toBe(true);
    expect(s(store).project.pages[1].locked).toBe(true);
  });

  it("refuses an undo that would delete a locked page", () => {
    const { store } = threePages(COMMANDS);
    store.addPage();
    const added = s(store).page.id;
    store.setPageLocked(added, true);
    expect(store.history.undo()).toBe(false);
    expect(s(store).project.pages.map((page) => page.id)).toContain(added);
  });

  it("refuses a redo onto a locked page", () => {
    const { store } = threePages(COMMANDS);
    store.setLayers(() => [textLayer("a")]);
    store.history.undo();
    store.setPageLocked("page-1", true);
    expect(store.history.redo()).toBe(false);
    expect(s(store).canRedo).toBe(true);
  });

  it("does not repaint a locked page's ground colour", () => {
    const { store } = threePages(COMMANDS);
    store.setPageBackgroundColor("p2", "#ff0000");
    store.history.endGesture();
    store.setPageLocked("p2", true);
    expect(store.history.undo()).toBe(false);
    expect(s(store).project.pages[1].backgroundColor).toBe("#ff0000");
  });

  it("brings back a removed page that was unlocked, lock flag as it was", () => {
    const { store } = threePages(COMMANDS);
    store.setPageLocked("p3", true);
    store.setPageLocked("p3", false);
    store.removePage("p3");
    expect(store.history.undo()).toBe(true);
    expect(s(store).project.pages[2]).not.toHaveProperty("locked");
  });
});

describe("preview URLs", () => {
  it("keeps a replaced image's URL while a step can show it and releases it when the last one goes", async () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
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
    const { store } = threePages(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    store.setPageLocked("page-1", true);
    const file = png("pages/page-1/images/x.png");
    store.updateAssets((assets) => withPageImage(assets, "x", file));
    expect(urls.revoked).toEqual([file.previewUrl]);
    expect(s(store).pageAssets.images.size).toBe(0);
  });

  it("releases everything on reset and replace", async () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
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
    const { store } = threePages(COMMANDS);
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
    const { store } = threePages(COMMANDS);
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
    const { store, onStatus } = makeStore(COMMANDS);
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
    const { store, onStatus } = makeStore(COMMANDS);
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
    [
      "an undone edit",
      (store) => {
        store.setLayers(() => [textLayer("a")]);
        store.history.undo();
      },
    ],
    ["a path", (store) => store.setCurrentPath("/tmp/a.tvk")],
    ["a gallery upload", (store) => store.commitAssets(withUploadAsset(s(store).assets, "u", png("uploads/u.png")))],
    [
      "a listed upload",
      (store) =>
        store.setProject((p) => ({
          ...p,
          uploads: [{ id: "u", name: "u", file: "uploads/u.png", width: 1, height: 1 }],
        })),
    ],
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
