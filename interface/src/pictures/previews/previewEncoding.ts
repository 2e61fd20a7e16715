// How a preview is encoded: PNG where the picture can hold transparency, else a smaller lossy file.

/** Whether the picture's format can carry transparency, read from its header (PNG colour type and tRNS). */
export async function mayHaveAlpha(blob: Blob): Promise<boolean> {
  const head = new Uint8Array(await blob.slice(0, 33).arrayBuffer());
  const isPng = head.length >= 33 && head[0] === 0x89 && head[1] === 0x50 && head[2] === 0x4e && head[3] === 0x47;
  if (!isPng) return !(head[0] === 0xff && head[1] === 0xd8);
  const colourType = head[25];
  if (colourType === 4 || colourType === 6) return true;
  // Palette, grey and RGB pictures are transparent only with a tRNS chunk, which comes before the data.
  let at = 33;
  for (;;) {
    const header = new DataView(await blob.slice(at, at + 8).arrayBuffer());
    if (header.byteLength < 8) return false;
    const type = String.fromCharCode(header.getUint8(4), header.getUint8(5), header.getUint8(6), header.getUint8(7));
    if (type === "tRNS") return true;
    if (type === "IDAT" || type === "IEND") return false;
    at += 12 + header.getUint32(0);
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
