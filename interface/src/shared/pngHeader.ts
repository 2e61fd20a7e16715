// What a PNG's first bytes say: the signature, then the IHDR chunk (which must come first) with the
// picture's size and colour type. Pure, so workers read headers with it too.

export const PNG_SIGNATURE: readonly number[] = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/** The bytes `pngHeader` reads: the signature and the IHDR chunk up to its colour type. */
export const PNG_HEADER_BYTES = 26;
// The signature, the chunk's length and type, and the width and height.
const SIZE_BYTES = 24;

export function hasPngSignature(head: Uint8Array): boolean {
  return head.length >= PNG_SIGNATURE.length && PNG_SIGNATURE.every((byte, i) => head[i] === byte);
}

export interface PngHeader {
  width: number;
  height: number;
  /** Null when the bytes given end before it. */
  colourType: number | null;
}

/** The size and colour type the header gives, or null when the bytes do not start as a PNG. */
export function pngHeader(head: Uint8Array): PngHeader | null {
  if (head.length < SIZE_BYTES || !hasPngSignature(head)) return null;
  if (String.fromCharCode(head[12], head[13], head[14], head[15]) !== "IHDR") return null;
  const view = new DataView(head.buffer, head.byteOffset, head.byteLength);
  const width = view.getUint32(16);
  const height = view.getUint32(20);
  return width > 0 && height > 0
    ? { width, height, colourType: head.length >= PNG_HEADER_BYTES ? head[25] : null }
    : null;
}
