// Fitting a panel's picture so that it covers a box, centred on it.

import type { Rect, Size } from "./paper";
import type { Panel } from "./schema";

/** The scales a placed picture may take: the document refuses any other. */
export const MIN_IMAGE_SCALE = 0.05;
export const MAX_IMAGE_SCALE = 10;

export function clampImageScale(scale: number): number {
  return Math.min(MAX_IMAGE_SCALE, Math.max(MIN_IMAGE_SCALE, scale));
}

/**
 * The scale and offset that make the picture cover the box, centred on it. The scale stays within
 * the document's range, so a tiny picture in a large panel is centred without covering it all.
 */
export function coverFit(box: Rect, natural: Size): { scale: number; offsetX: number; offsetY: number } {
  const scale = clampImageScale(Math.max(box.width / natural.width, box.height / natural.height));
  return {
    scale,
    offsetX: box.x + (box.width - natural.width * scale) / 2,
    offsetY: box.y + (box.height - natural.height * scale) / 2,
  };
}

export type PanelWithImage = Panel & { imageFile: string; imageWidth: number; imageHeight: number };

/** A panel shows a picture only when its file and natural size are all known. */
export function hasPanelImage(panel: Panel): panel is PanelWithImage {
  return panel.imageFile !== undefined && panel.imageWidth !== undefined && panel.imageHeight !== undefined;
}
