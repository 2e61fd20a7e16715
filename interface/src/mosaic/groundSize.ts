// The sizes the mosaic ground is made at: the page's canvas, and each picture decoded at the size it
// is drawn on that canvas, so a print-size original is never decoded whole for the stage.

import { pngHeader } from "../shared/pngHeader";

export interface PixelSize {
  width: number;
  height: number;
}

/** The ground covers the page's canvas, one ground pixel per canvas pixel. */
export function groundSize(canvas: PixelSize): PixelSize {
  return { width: Math.max(1, Math.round(canvas.width)), height: Math.max(1, Math.round(canvas.height)) };
}

/**
 * The size to decode a picture at when it is drawn `drawn` canvas pixels large: the drawn size
 * rounded up, never larger than the picture itself (`natural`, when known) and at least one pixel.
 */
export function pictureDecodeSize(drawn: PixelSize, natural: PixelSize | null): PixelSize {
  const side = (wanted: number, own: number | undefined) => {
    const up = Math.ceil(Math.abs(wanted) - 1e-6);
    const limited = own !== undefined && own > 0 ? Math.min(own, up) : up;
    return Math.max(1, Number.isFinite(limited) ? limited : 1);
  };
  return { width: side(drawn.width, natural?.width), height: side(drawn.height, natural?.height) };
}

/** The width and height a PNG's header gives, or null when the bytes are not a PNG. */
export function pngHeaderSize(head: Uint8Array): PixelSize | null {
  const header = pngHeader(head);
  return header && { width: header.width, height: header.height };
}
