// One entry of the mosaic tool's history: the alpha of the mask and of the bar bitmap, one byte per
// pixel. Their colour is always black, so the alpha is all that needs keeping.

import { UndoStack } from "../editor/store/undoStack";
import { MOSAIC_HISTORY_DEPTH } from "./mosaicLimits";

export interface BitmapAlpha {
  readonly width: number;
  readonly height: number;
  /** One byte per pixel, row by row. */
  readonly alpha: Uint8Array;
}

export interface MosaicSnapshot {
  readonly mask: BitmapAlpha;
  readonly nori: BitmapAlpha;
}

interface RgbaPixels {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8ClampedArray;
}

export function alphaOf(pixels: RgbaPixels): BitmapAlpha {
  const count = pixels.width * pixels.height;
  const alpha = new Uint8Array(count);
  for (let i = 0; i < count; i++) alpha[i] = pixels.data[i * 4 + 3];
  return { width: pixels.width, height: pixels.height, alpha };
}

/** The bitmap as RGBA pixels: black, with the kept alpha. */
export function blackPixelsOf(bitmap: BitmapAlpha): Uint8ClampedArray<ArrayBuffer> {
  const data = new Uint8ClampedArray(bitmap.width * bitmap.height * 4);
  for (let i = 0; i < bitmap.alpha.length; i++) data[i * 4 + 3] = bitmap.alpha[i];
  return data;
}

export function isEmptyAlpha(bitmap: BitmapAlpha): boolean {
  return bitmap.alpha.every((value) => value === 0);
}

/** The tool's own undo and redo stacks, apart from the document's history. */
export function createMosaicHistory(): UndoStack<MosaicSnapshot> {
  return new UndoStack<MosaicSnapshot>(MOSAIC_HISTORY_DEPTH);
}
