// The page's background illustration: a picture behind a page without panels, on a canvas of its size.

import type { Size } from "../../document/paper";
import { MAX_CANVAS_SIDE, type ImageTransform } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { fitZoom } from "../../editor/stage/zoom";
import { releaseAssetFile } from "../../editor/store/projectAssets";
import { DEFAULT_IMAGE_TRANSFORM, defaultPageTemplate } from "../../lib/tavrinok/templates";
import type { ConvertedPicture } from "../pngConversion";

export const BACKGROUND_LOADED = "editor.status.backgroundLoaded";
export const BACKGROUND_TOO_LARGE = "editor.status.backgroundTooLarge";
export const ILLUSTRATION_CLEARED = "editor.status.illustrationCleared";

/** A page canvas can be at most 4096 px on a side, so a larger picture cannot be the background. */
export function fitsAsBackground(size: Size): boolean {
  return size.width <= MAX_CANVAS_SIDE && size.height <= MAX_CANVAS_SIDE;
}

/**
 * Puts a converted picture (stored under the page's background entry path) behind the active page
 * and gives the page its size; with the viewport's size, the page is fitted into it. A picture too
 * large for a page canvas is refused, changing nothing.
 */
export const setBackgroundPicture = defineCommand({
  name: "setBackgroundPicture",
  labelKey: null,
  history: "step",
  editsPage: (state, _picture: ConvertedPicture, _viewport: Size | null) => state.page,
  run(store, picture: ConvertedPicture, viewport: Size | null): void {
    const canvas = { width: picture.width, height: picture.height };
    if (!fitsAsBackground(canvas)) {
      releaseAssetFile(picture.file);
      store.reportPageStatus(BACKGROUND_TOO_LARGE);
      return;
    }
    store.updateAssets((assets) => ({ ...assets, background: picture.file }));
    const placed = store.updatePage((page) => ({
      ...page,
      backgroundFile: picture.file.path,
      backgroundTransform: { ...DEFAULT_IMAGE_TRANSFORM },
      canvas,
    }));
    if (!placed) return;
    if (viewport) store.setZoom(fitZoom(canvas, viewport));
    store.reportPageStatus(BACKGROUND_LOADED);
  },
});

/** Takes the illustration away; the page gets the one-panel layout of the project's paper. */
export const clearBackground = defineCommand({
  name: "clearBackground",
  labelKey: null,
  history: "step",
  editsPage: (state) => state.page,
  run(store): void {
    if (!store.readAssets().background) return;
    const paper = store.getState().project.editor.standardPaper;
    store.updateAssets((assets) => ({ ...assets, background: null }));
    const cleared = store.updatePage((page) => {
      const { backgroundFile: _file, backgroundTransform: _transform, ...rest } = page;
      return { ...rest, ...defaultPageTemplate(paper) };
    });
    if (cleared) store.reportPageStatus(ILLUSTRATION_CLEARED);
  },
});

/** Moves, scales or turns the illustration; the changes of one gesture make one undo step. */
export const updateBackgroundTransform = defineCommand({
  name: "updateBackgroundTransform",
  labelKey: null,
  history: "gesture",
  editsPage: (state, _patch: Partial<ImageTransform>) => state.page,
  run(store, patch: Partial<ImageTransform>): void {
    store.updatePage((page) => {
      if (page.backgroundFile === undefined) return page;
      const next: Record<string, unknown> = { ...(page.backgroundTransform ?? DEFAULT_IMAGE_TRANSFORM), ...patch };
      for (const key of ["scaleY", "crop"]) if (key in patch && (patch as Record<string, unknown>)[key] === undefined) delete next[key];
      return { ...page, backgroundTransform: next as ImageTransform };
    });
  },
});
