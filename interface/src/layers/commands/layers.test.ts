import { describe, expect, it, vi } from "vitest";
import { layerImageEntryPath } from "../../document/entryPaths";
import { createPage } from "../../document/project";
import type { ImageLayer, Layer } from "../../document/schema";
import {
  addPicture,
  imageLayer,
  makeStore,
  s,
  stubPreviewUrlsInEachTest,
  textLayer,
} from "../../editor/commands/commandTesting";
import { PAGE_COMMANDS } from "../../pages/commands";
import { canMoveLayer, LAYER_COMMANDS } from ".";

const COMMANDS = [...LAYER_COMMANDS, ...PAGE_COMMANDS];

stubPreviewUrlsInEachTest();

describe("layer operations", () => {
  it("duplicates a layer on top, unlocked, offset by 28 screen pixels, with its own picture", async () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    store.setLayers(() => [textLayer("a", { name: "n".repeat(249) + "😀x" })]);
    store.duplicateLayer(s(store).page.layers[0]);
    expect(s(store).page.layers[1].name).toBe("n".repeat(249) + " copy");
  });

  it("adds no layer to a full page", () => {
    const { store } = makeStore(COMMANDS);
    store.setLayers(() => Array.from({ length: 100 }, (_, i) => textLayer(`l${i}`)));
    store.setSelectedId("l3");
    store.duplicateLayer(s(store).page.layers[0]);
    expect(s(store).page.layers).toHaveLength(100);
    expect(s(store).selectedIds).toEqual(["l3"]);
  });

  it("removes a layer with its picture and refuses a locked one", () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    store.setLayers(() => [textLayer("a"), textLayer("b"), textLayer("c")]);
    store.moveLayerOrder(id, move);
    expect(s(store).page.layers.map((layer) => layer.id)).toEqual(order);
  });

  it("ignores moves that change nothing", () => {
    const { store } = makeStore(COMMANDS);
    store.setLayers(() => [textLayer("a"), textLayer("b")]);
    store.history.reset();
    store.moveLayerOrder("b", "front");
    store.moveLayerOrder("a", "backward");
    store.reorderLayer("missing", 0);
    store.reorderLayer("a", -3);
    expect(s(store).canUndo).toBe(false);
    const layers = s(store).page.layers;
    expect(canMoveLayer(layers, "b", "forward")).toBe(false);
    expect(canMoveLayer(layers, "b", "back")).toBe(true);
    expect(canMoveLayer(layers, "a", "backward")).toBe(false);
    expect(canMoveLayer(layers, "zzz", "front")).toBe(false);
  });

  it("locks and hides layers without a step; hiding deselects", () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    store.setProject((project) => ({ ...project, pages: [createPage("page-1", "A4-L")] }));
    addPicture(store, "pic");
    store.updatePage((page) => ({
      ...page,
      name: "Keep",
      backgroundColor: "#fff000",
      mosaic: { type: "blur", blockSize: 3, blurStrength: 4 },
    }));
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
    const { store } = makeStore(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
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
