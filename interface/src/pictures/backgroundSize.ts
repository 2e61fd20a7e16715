// The size a picture takes as a page's illustration: a page canvas is at most 4096 px a side, and
// print-size artwork is larger, so such a picture is scaled down to fit instead of being refused.

import type { Size } from "../document/paper";
import { MAX_CANVAS_SIDE } from "../document/schema";

export function fitsOnPage(size: Size): boolean {
  return size.width <= MAX_CANVAS_SIDE && size.height <= MAX_CANVAS_SIDE;
}

/** The picture's own size when it fits a page, else scaled to 4096 px on its longer side, keeping its proportions. */
export function illustrationSize(natural: Size): Size {
  if (fitsOnPage(natural)) return { width: natural.width, height: natural.height };
  const factor = MAX_CANVAS_SIDE / Math.max(natural.width, natural.height);
  const side = (length: number) => Math.min(MAX_CANVAS_SIDE, Math.max(1, Math.round(length * factor)));
  return { width: side(natural.width), height: side(natural.height) };
}
