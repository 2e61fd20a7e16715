import { describe, expect, it } from "vitest";
import { backgroundEntryPath, layerImageEntryPath, panelImageEntryPath } from "../../document/entryPaths";
import { parseProject, type ImageLayer } from "../../document/schema";
import { withPageImage } from "../../document/projectAssets";
import {
  imageLayer,
  makeStore,
  png,
  s,
  stubPreviewUrlsInEachTest,
  textLayer,
  threePages,
} from "../../editor/commands/commandTesting";
import { PAGE_COMMANDS } from ".";

const COMMANDS = PAGE_COMMANDS;

stubPreviewUrlsInEachTest();

describe("page operations", () => {
  it.each([
    [undefined, "p2", 1],
    ["p3", "p3", 3],
    ["start", "page-1", 0],
    ["missing", "p3", 3],
  ])("addPage(%s) inserts with the paper of its neighbour", (position, paperFrom, index) => {
    const { store } = threePages(COMMANDS);
    store.addPage(position);
    const { project, page, status } = s(store);
    expect(project.pages.indexOf(page)).toBe(index);
    expect(page.id).toMatch(/^page-/);
    const neighbour = project.pages.find((candidate) => candidate.id === paperFrom)!;
    expect(page.canvas).toEqual(neighbour.canvas);
    expect(status).toBe("editor.status.pageAdded");
  });

  it("takes the project paper for a page after one without a template", () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = threePages(COMMANDS);
    store.selectPage(removed);
    store.setSelectedId("x");
    store.removePage(removed);
    expect(s(store).page.id).toBe(next);
    expect(s(store).project.pages.map((page) => page.id)).toEqual(remaining);
    expect(s(store).selectedIds).toEqual([]);
    expect(s(store).status).toBe("editor.status.pageRemoved");
  });

  it("ignores removing the only page or an unknown one, and refuses a locked one", () => {
    const { store } = makeStore(COMMANDS);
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
    const { store } = threePages(COMMANDS);
    store.reorderPage("p3", index);
    expect(s(store).project.pages.map((page) => page.id)).toEqual(order);
    expect(s(store).canUndo).toBe(index !== 99);
  });

  it("refuses to move a locked page but moves others past it", () => {
    const { store } = threePages(COMMANDS);
    store.setPageLocked("p2", true);
    store.reorderPage("p2", 0);
    expect(s(store).status).toBe("editor.status.pageLocked");
    store.reorderPage("p3", 0);
    expect(s(store).project.pages.map((page) => page.id)).toEqual(["p3", "page-1", "p2"]);
  });

  it("renames with trimming, removes blank names and skips equal ones", () => {
    const { store } = threePages(COMMANDS);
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
    const { store } = threePages(COMMANDS);
    store.renamePage("p2", "a".repeat(254) + "😀😀");
    const name = s(store).project.pages[1].name!;
    expect(name).toBe("a".repeat(254));
    expect(() => parseProject(s(store).project)).not.toThrow();
  });

  it("treats a colour pick as one step and an empty colour as none", () => {
    const { store } = threePages(COMMANDS);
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
    const { store } = makeStore(COMMANDS);
    const page = s(store).page;
    const panel = page.template!.panels[0];
    const files = {
      layer: png(layerImageEntryPath("page-1", "pic")),
      panel: png(panelImageEntryPath("page-1", panel.id)),
      background: png(backgroundEntryPath("page-1")),
    };
    store.updateAssets((assets) => ({
      ...withPageImage(withPageImage(assets, "pic", files.layer), panel.id, files.panel),
      background: files.background,
    }));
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
