// The pixel operations behind the mosaic: blocks, blur or flat black or white over the parts of a
// composed page that a mask marks, and a page's bar bitmap drawn as solid black. Buffers are RGBA
// with straight alpha, as a 2D canvas reads and writes them.

import type { MosaicSettings, Page } from "../document/schema";

export type MosaicType = MosaicSettings["type"];

export interface MosaicFilterSettings {
  type: MosaicType;
  blockSize: number;
  blurStrength: number;
}

export interface PixelBuffer {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8ClampedArray;
}

export const CONTEXT_UNAVAILABLE = "2d canvas context unavailable";

export function mosaicSettingsOf(page: Pick<Page, "mosaic">): MosaicFilterSettings {
  const mosaic = page.mosaic;
  return {
    type: mosaic?.type ?? "block",
    blockSize: mosaic?.blockSize ?? 12,
    blurStrength: mosaic?.blurStrength ?? 25,
  };
}

/** The box radius and pass count of a blur: the radius follows the image width, so previews blur alike. */
export function blurParameters(strength: number, width: number): { radius: number; iterations: number } {
  const t = (Math.min(100, Math.max(1, strength)) - 1) / 99;
  const factor = Math.exp(Math.log(0.005) + (Math.log(0.5) - Math.log(0.005)) * t);
  return { radius: Math.max(1, Math.round(width * factor)), iterations: Math.max(1, Math.round(1 + 9 * t)) };
}

// Halves round up, as Math.round does for these non-negative values.
function blend(out: Uint8ClampedArray, i: number, r: number, g: number, b: number, weight: number): void {
  if (weight <= 0) return;
  if (weight >= 1) {
    out[i] = r;
    out[i + 1] = g;
    out[i + 2] = b;
  } else {
    out[i] = Math.round(out[i] * (1 - weight) + r * weight);
    out[i + 1] = Math.round(out[i + 1] * (1 - weight) + g * weight);
    out[i + 2] = Math.round(out[i + 2] * (1 - weight) + b * weight);
  }
  out[i + 3] = 255;
}

function blockFilter(
  source: PixelBuffer,
  out: Uint8ClampedArray,
  mask: Uint8ClampedArray | null,
  blockSize: number,
): void {
  const { width, height, data } = source;
  const size = Math.max(1, Math.round(blockSize));
  for (let top = 0; top < height; top += size) {
    const bottom = Math.min(height, top + size);
    for (let left = 0; left < width; left += size) {
      const right = Math.min(width, left + size);
      let relevant = mask === null;
      let red = 0;
      let green = 0;
      let blue = 0;
      let count = 0;
      for (let y = top; y < bottom; y++) {
        for (let x = left; x < right; x++) {
          const i = (y * width + x) * 4;
          if (mask && mask[i + 3] > 0) relevant = true;
          if (data[i + 3] === 0) continue;
          red += data[i];
          green += data[i + 1];
          blue += data[i + 2];
          count++;
        }
      }
      if (!relevant || count === 0) continue;
      const r = Math.round(red / count);
      const g = Math.round(green / count);
      const b = Math.round(blue / count);
      for (let y = top; y < bottom; y++) {
        for (let x = left; x < right; x++) {
          const i = (y * width + x) * 4;
          if (data[i + 3] === 0) continue;
          blend(out, i, r, g, b, mask ? mask[i + 3] / 255 : 1);
        }
      }
    }
  }
}

/**
 * One box pass along rows (step 4, lines of `width` pixels) or columns (step `width * 4`): running
 * sums over the window −r … +r with positions clamped into the line, so each pixel costs the same
 * whatever the radius.
 */
function boxPass(
  from: Uint8ClampedArray,
  to: Uint8ClampedArray,
  width: number,
  height: number,
  radius: number,
  horizontal: boolean,
): void {
  const lines = horizontal ? height : width;
  const length = horizontal ? width : height;
  const step = horizontal ? 4 : width * 4;
  const divisor = 2 * radius + 1;
  const last = length - 1;
  for (let line = 0; line < lines; line++) {
    const start = horizontal ? line * width * 4 : line * 4;
    let red = 0;
    let green = 0;
    let blue = 0;
    for (let k = -radius; k <= radius; k++) {
      const i = start + Math.min(last, Math.max(0, k)) * step;
      red += from[i];
      green += from[i + 1];
      blue += from[i + 2];
    }
    for (let x = 0; x < length; x++) {
      const i = start + x * step;
      // A Uint8ClampedArray store rounds to nearest, ties to even.
      to[i] = red / divisor;
      to[i + 1] = green / divisor;
      to[i + 2] = blue / divisor;
      to[i + 3] = from[i + 3];
      const enter = start + Math.min(last, x + radius + 1) * step;
      const leave = start + Math.max(0, x - radius) * step;
      red += from[enter] - from[leave];
      green += from[enter + 1] - from[leave + 1];
      blue += from[enter + 2] - from[leave + 2];
    }
  }
}

/** The blurred colours of `source`: `iterations` rounds of a horizontal and a vertical box pass. */
export function boxBlur(source: PixelBuffer, radius: number, iterations: number): Uint8ClampedArray {
  const a = new Uint8ClampedArray(source.data);
  const b = new Uint8ClampedArray(a.length);
  for (let pass = 0; pass < iterations; pass++) {
    boxPass(a, b, source.width, source.height, radius, true);
    boxPass(b, a, source.width, source.height, radius, false);
  }
  return a;
}

export function applyMosaicFilter(
  source: PixelBuffer,
  mask: PixelBuffer | null,
  settings: MosaicFilterSettings,
): PixelBuffer {
  if (mask && (mask.width !== source.width || mask.height !== source.height)) {
    throw new Error("mosaic mask must match the source size");
  }
  const out = new Uint8ClampedArray(source.data);
  const weights = mask?.data ?? null;
  const weightAt = (i: number) => (weights ? weights[i + 3] / 255 : 1);
  switch (settings.type) {
    case "block":
      blockFilter(source, out, weights, settings.blockSize);
      break;
    case "black":
    case "white": {
      const c = settings.type === "black" ? 0 : 255;
      for (let i = 0; i < out.length; i += 4) blend(out, i, c, c, c, weightAt(i));
      break;
    }
    case "blur": {
      const { radius, iterations } = blurParameters(settings.blurStrength, source.width);
      const blurred = boxBlur(source, radius, iterations);
      for (let i = 0; i < out.length; i += 4) {
        if (source.data[i + 3] === 0) continue;
        blend(out, i, blurred[i], blurred[i + 1], blurred[i + 2], weightAt(i));
      }
      break;
    }
  }
  return { width: source.width, height: source.height, data: out };
}

function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const context = canvas.getContext("2d");
  if (!context) throw new Error(CONTEXT_UNAVAILABLE);
  return context;
}

function canvasOfSize(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

/** A new canvas holding the whole of `canvas` filtered without a mask. */
export function filterWholeCanvas(canvas: HTMLCanvasElement, settings: MosaicFilterSettings): HTMLCanvasElement {
  const pixels = context2d(canvas).getImageData(0, 0, canvas.width, canvas.height);
  const filtered = applyMosaicFilter(pixels, null, settings);
  const out = canvasOfSize(canvas.width, canvas.height);
  context2d(out).putImageData(
    new ImageData(filtered.data as Uint8ClampedArray<ArrayBuffer>, filtered.width, filtered.height),
    0,
    0,
  );
  return out;
}

/** Filters the context's whole canvas where the mask, stretched to the canvas, marks it; the transform does not apply. */
export function applyMaskedMosaic(
  context: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D,
  mask: CanvasImageSource,
  settings: MosaicFilterSettings,
): void {
  const { width, height } = context.canvas;
  const stretched = canvasOfSize(width, height);
  const maskContext = context2d(stretched);
  maskContext.drawImage(mask, 0, 0, width, height);
  const maskPixels = maskContext.getImageData(0, 0, width, height);
  const pixels = context.getImageData(0, 0, width, height);
  const filtered = applyMosaicFilter(pixels, maskPixels, settings);
  context.putImageData(new ImageData(filtered.data as Uint8ClampedArray<ArrayBuffer>, width, height), 0, 0);
}

/** The bar bitmap stretched over (0, 0, width, height) in solid black, keeping its alpha. */
export function drawNoriBars(
  context: CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D,
  bars: CanvasImageSource,
  width: number,
  height: number,
): void {
  const offscreen = canvasOfSize(Math.max(1, Math.round(width)), Math.max(1, Math.round(height)));
  const barContext = offscreen.getContext("2d");
  if (!barContext) return;
  barContext.drawImage(bars, 0, 0, offscreen.width, offscreen.height);
  barContext.globalCompositeOperation = "source-in";
  barContext.fillStyle = "#000";
  barContext.fillRect(0, 0, offscreen.width, offscreen.height);
  context.drawImage(offscreen, 0, 0, width, height);
}
