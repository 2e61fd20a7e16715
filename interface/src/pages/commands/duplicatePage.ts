import { newPageId } from "../../document/ids";
import { clonePage } from "../../document/project";
import { MAX_PAGES } from "../../document/schema";
import {
  copyAssetFile,
  pageAssetFiles,
  pageAssetsOf,
  withPageAssets,
  type AssetFile,
  type PageAssets,
} from "../../document/projectAssets";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { insertPage } from "./insertPage";

/** A copy of a page, locked or not, with copies of its images, right after it and active. */
export const duplicatePage = defineCommand({
  name: "duplicatePage",
  labelKey: "editor.pages.duplicate",
  history: "step",
  enabled: (state, _pageId: string) => state.project.pages.length < MAX_PAGES,
  run(store, pageId: string): void {
    const { project, assets } = store.getState();
    if (project.pages.length >= MAX_PAGES) {
      store.reportStatus(STATUS.pageLimitReached);
      return;
    }
    const index = project.pages.findIndex((page) => page.id === pageId);
    if (index < 0) return;
    const source = project.pages[index];
    const copy = clonePage(source, newPageId());
    store.recordStep();

    const from = pageAssetsOf(assets, source.id);
    const images = new Map<string, AssetFile>();
    copy.layers.forEach((layer, position) => {
      if (layer.type !== "image" || layer.imageFile === undefined) return;
      const file = from.images.get(source.layers[position].id);
      if (file) images.set(layer.id, copyAssetFile(file, layer.imageFile));
    });
    for (const panel of copy.template?.panels ?? []) {
      const file = from.images.get(panel.id);
      if (panel.imageFile !== undefined && file) images.set(panel.id, copyAssetFile(file, panel.imageFile));
    }
    const copyIf = (file: AssetFile | null, sourcePath: string | undefined, path: string | undefined) =>
      file && sourcePath !== undefined && path !== undefined ? copyAssetFile(file, path) : null;
    const copied: PageAssets = {
      background: copyIf(from.background, source.backgroundFile, copy.backgroundFile),
      images,
      mosaicMask: copyIf(from.mosaicMask, source.mosaic?.maskFile, copy.mosaic?.maskFile),
      mosaicNori: copyIf(from.mosaicNori, source.mosaic?.noriFile, copy.mosaic?.noriFile),
    };
    if (pageAssetFiles(copied).length > 0) store.commitAssets(withPageAssets(assets, copy.id, copied));

    insertPage(store, copy, index + 1);
    store.setSelection([]);
    store.reportStatus(STATUS.pageDuplicated);
  },
});
