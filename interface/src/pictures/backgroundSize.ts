// Sizes of pictures scaled down to fit a largest side. Nothing here imports the document model:
// the scaling worker uses it too and stays small.

import type { Size } from "../document/paper";

export function fitsWithin(size: Size, maxSide: number): boolean {
  return size.width <= maxSide && size.height <= maxSide;
}

/** The size itself when it fits, else scaled to `maxSide` on its longer side, keeping its proportions. */
export function scaledToFit(natural: Size, maxSide: number): Size {
  if (fitsWithin(natural, maxSide)) return { width: natural.width, height: natural.height };
  const factor = maxSide / Math.max(natural.width, natural.height);
  const side = (length: number) => Math.min(maxSide, Math.max(1, Math.round(length * factor)));
  return { width: side(natural.width), height: side(natural.height) };
}
