// The page's background illustration: a picture behind a page without panels, on a canvas of its size.

import type { Size } from "../../document/paper";
import { MAX_CANVAS_SIDE, type ImageTransform } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { fitZoom } from "../../editor/stage/zoom";
import { DEFAULT_IMAGE_TRANSFORM, defaultPageTemplate } from "../../document/defaultPageTemplate";
import { fitsWithin } from "../backgroundSize";
import type { ConvertedPicture } from "../pngConversion";

export const BACKGROUND_LOADED = "editor.status.backgroundLoaded";
/** A picture larger than a page canvas was scaled down before it became the illustration. */
export const BACKGROUND_SCALED = "editor.status.backgroundScaled";
export const ILLUSTRATION_CLEARED = "editor.status.illustrationCleared";

/**
 * Puts a converted picture (stored under the page's background entry path) behind the active page
 * and gives the page its size; with the viewport's size, the page is fitted into it. Answers whether
 * the page took it. The picture must fit a page canvas: placing scales larger ones down first.
 */
export const setBackgroundPicture = defineCommand({
  name: "setBackgroundPicture",
  labelKey: null,
  history: "step",
  editsPage: (state, _picture: ConvertedPicture, _viewport: Size | null) => state.page,
  run(store, picture: ConvertedPicture, viewport: Size | null): boolean {
    const canvas = { width: picture.width, height: picture.height };
    // A larger canvas could never be saved.
    if (!fitsWithin(canvas, MAX_CANVAS_SIDE))
      throw new Error(`the picture is ${canvas.width} x ${canvas.height} px, larger than a page`);
    store.updateAssets((assets) => ({ ...assets, background: picture.file }));
    const placed = store.updatePage((page) => ({
      ...page,
      backgroundFile: picture.file.path,
      backgroundTransform: { ...DEFAULT_IMAGE_TRANSFORM },
      canvas,
    }));
    if (!placed) return false;
    if (viewport) store.setZoom(fitZoom(canvas, viewport));
    store.reportPageStatus(BACKGROUND_LOADED);
    return true;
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
      for (const key of ["scaleY", "crop"])
        if (key in patch && (patch as Record<string, unknown>)[key] === undefined) delete next[key];
      return { ...page, backgroundTransform: next as ImageTransform };
    });
  },
});
