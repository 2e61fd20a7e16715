// Test helpers for the editor's commands and store: an editor with a status spy, layers and pictures.
import { afterEach, beforeEach, vi } from "vitest";
import { layerImageEntryPath } from "../../document/entryPaths";
import { createPage } from "../../document/project";
import type { ImageLayer, TextLayer } from "../../document/schema";
import { stubPreviewUrls, type PreviewUrlLedger } from "../store/previewUrlStub";
import { createAssetFile, withPageImage, type AssetFile } from "../../document/projectAssets";
import type { AnyCommand } from "./command";
import { createEditor, type Editor } from "./editor";

/** Counts preview URLs in every test of the calling file (jsdom has none); answers the current ledger. */
export function stubPreviewUrlsInEachTest(): () => PreviewUrlLedger {
  let urls: PreviewUrlLedger;
  beforeEach(() => {
    urls = stubPreviewUrls();
  });
  afterEach(() => urls.restore());
  return () => urls;
}

export function textLayer(id: string, extra: Partial<TextLayer> = {}): TextLayer {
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

export function imageLayer(pageId: string, id: string, extra: Partial<ImageLayer> = {}): ImageLayer {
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

export const png = (path: string) => createAssetFile(path, new Uint8Array([137, 80, 78, 71]));

/** An editor with a status spy, running the core's commands and `commands`. */
export function makeStore(commands: readonly AnyCommand[] = []) {
  const onStatus = vi.fn();
  const store = createEditor({ onStatus, commands });
  return { store, onStatus };
}

export const s = (store: Editor) => store.getState();

/** A store with pages page-1, p2, p3 (page-1 active) and no history. */
export function threePages(commands: readonly AnyCommand[] = []) {
  const made = makeStore(commands);
  const { store } = made;
  store.setProject((project) => ({
    ...project,
    pages: [project.pages[0], createPage("p2"), createPage("p3", "A4")],
  }));
  return made;
}

/** Adds an image layer with its picture to the active page: images first, then the page. */
export function addPicture(store: Editor, id: string): AssetFile {
  const pageId = s(store).page.id;
  const file = png(layerImageEntryPath(pageId, id));
  store.updateAssets((assets) => withPageImage(assets, id, file));
  store.setLayers((layers) => [...layers, imageLayer(pageId, id)]);
  return file;
}
