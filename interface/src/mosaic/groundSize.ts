// The sizes the mosaic ground is made at: the page's canvas, and each picture decoded at the size it
// is drawn on that canvas, so a print-size original is never decoded whole for the stage.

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
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (head.length < 24 || signature.some((byte, i) => head[i] !== byte)) return null;
  // The first chunk is IHDR: its data starts at byte 16 with the width and height, big-endian.
  if (String.fromCharCode(head[12], head[13], head[14], head[15]) !== "IHDR") return null;
  const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  return width > 0 && height > 0 ? { width, height } : null;
}
