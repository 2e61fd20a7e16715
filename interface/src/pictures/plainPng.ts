// A PNG that the project can keep exactly as it came: 8 bits a sample, one still picture, and no
// chunk that would make a decoder show other colours or turn it. Decoding such a file and
// encoding it again would give the same pixels, so it is stored byte for byte, its size read from
// its header. Told from its chunk list alone; nothing here decodes a pixel.

import type { Size } from "../document/paper";
import { PNG_SIGNATURE, hasPngSignature } from "../shared/pngHeader";

/**
 * Chunks a decoder acts on: colour spaces and gamma, HDR mastering data, frames of an animation,
 * and Exif data whose orientation a web view applies.
 */
const CHANGES_WHAT_IS_SHOWN = new Set([
  "iCCP",
  "sRGB",
  "gAMA",
  "cHRM",
  "cICP",
  "mDCv",
  "cLLi",
  "acTL",
  "fcTL",
  "fdAT",
  "eXIf",
]);

const COLOUR_TYPES = new Set([0, 2, 3, 4, 6]);
const PALETTE = 3;

/** The web view draws no canvas larger than this; a larger picture meets the conversion's refusal as before. */
export const MAX_KEPT_AREA = 16384 * 16384;

let crcTable: Uint32Array | null = null;

function crc32(bytes: Uint8Array, start: number, end: number): number {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  const table = crcTable;
  let crc = 0xffffffff;
  for (let i = start; i < end; i++) crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

/**
 * The pixel size of a PNG kept as it is, or null when the file must be converted: not a PNG, not
 * 8 bits a sample, animated, colour-managed, turned by Exif data, damaged (a bad checksum, a chunk
 * out of order, truncated before its end chunk) or holding a critical chunk no decoder knows.
 */
export function keptPngSize(bytes: Uint8Array): Size | null {
  if (!hasPngSignature(bytes)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let size: Size | null = null;
  let colourType = -1;
  let palette = false;
  let image: "before" | "in" | "after" = "before";
  let offset = PNG_SIGNATURE.length;
  while (offset + 12 <= bytes.length) {
    const length = view.getUint32(offset);
    const dataStart = offset + 8;
    const dataEnd = dataStart + length;
    if (length > 0x7fffffff || dataEnd + 4 > bytes.length) return null;
    const type = String.fromCharCode(bytes[offset + 4], bytes[offset + 5], bytes[offset + 6], bytes[offset + 7]);
    if (!/^[A-Za-z]{4}$/.test(type)) return null;
    if (crc32(bytes, offset + 4, dataEnd) !== view.getUint32(dataEnd)) return null;
    offset = dataEnd + 4;

    if (size === null) {
      if (type !== "IHDR" || length !== 13) return null;
      const width = view.getUint32(dataStart);
      const height = view.getUint32(dataStart + 4);
      const [bitDepth, colour, compression, filter, interlace] = bytes.subarray(dataStart + 8, dataStart + 13);
      if (width === 0 || height === 0 || width > 0x7fffffff || height > 0x7fffffff) return null;
      if (bitDepth !== 8 || !COLOUR_TYPES.has(colour) || compression !== 0 || filter !== 0 || interlace > 1)
        return null;
      if (width * height > MAX_KEPT_AREA) return null;
      size = { width, height };
      colourType = colour;
      continue;
    }
    if (type === "IEND")
      return length === 0 && offset === bytes.length && image !== "before" && (colourType !== PALETTE || palette)
        ? size
        : null;
    if (type === "IDAT") {
      // The image data is one run of chunks.
      if (image === "after") return null;
      image = "in";
      continue;
    }
    if (image === "in") image = "after";
    if (type === "PLTE") {
      if (palette || image !== "before" || colourType === 0 || colourType === 4) return null;
      palette = true;
      continue;
    }
    if (CHANGES_WHAT_IS_SHOWN.has(type)) return null;
    // A critical chunk (upper-case first letter) that is none of the four: a decoder must refuse it.
    if (type[0] === type[0].toUpperCase()) return null;
  }
  return null;
}

/** `keptPngSize` of a file, read only when it starts as a PNG. */
export async function keptPngFileSize(file: Blob): Promise<Size | null> {
  if (!hasPngSignature(new Uint8Array(await file.slice(0, PNG_SIGNATURE.length).arrayBuffer()))) return null;
  return keptPngSize(new Uint8Array(await file.arrayBuffer()));
}
