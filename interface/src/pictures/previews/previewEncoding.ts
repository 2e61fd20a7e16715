// How a preview is encoded: PNG where the picture can hold transparency, else a smaller lossy file.

import { PNG_HEADER_BYTES, pngHeader } from "../../shared/pngHeader";

/** Whether the picture's format can carry transparency, read from its header (PNG colour type and tRNS). */
export async function mayHaveAlpha(blob: Blob): Promise<boolean> {
  const head = new Uint8Array(await blob.slice(0, PNG_HEADER_BYTES).arrayBuffer());
  const header = pngHeader(head);
  if (header?.colourType == null) return !(head[0] === 0xff && head[1] === 0xd8);
  if (header.colourType === 4 || header.colourType === 6) return true;
  // Palette, grey and RGB pictures are transparent only with a tRNS chunk, which comes before the data.
  let at = 33;
  for (;;) {
    const chunk = new DataView(await blob.slice(at, at + 8).arrayBuffer());
    if (chunk.byteLength < 8) return false;
    const type = String.fromCharCode(chunk.getUint8(4), chunk.getUint8(5), chunk.getUint8(6), chunk.getUint8(7));
    if (type === "tRNS") return true;
    if (type === "IDAT" || type === "IEND") return false;
    at += 12 + chunk.getUint32(0);
  }
}

export interface PreviewEncoding {
  type: string;
  quality?: number;
}

export const ALPHA_ENCODING: PreviewEncoding = { type: "image/png" };
const LOSSY_QUALITY = 0.9;

/**
 * The lossy encoding the canvas really writes: WebP where it can, else JPEG. A canvas asked for a
 * type it cannot write answers with a PNG, so the answer is checked once.
 */
export async function opaqueEncoding(probe: () => Promise<Blob>): Promise<PreviewEncoding> {
  try {
    const blob = await probe();
    if (blob.type === "image/webp") return { type: "image/webp", quality: LOSSY_QUALITY };
  } catch {
    // Falls through to JPEG, which every canvas writes.
  }
  return { type: "image/jpeg", quality: LOSSY_QUALITY };
}
