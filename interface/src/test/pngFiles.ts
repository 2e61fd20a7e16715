// PNG files built chunk by chunk for tests, so that each case shows the one chunk it is about.
import { crc32, deflateSync } from "node:zlib";

export const PNG_SIGNATURE = Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]);

export function pngChunk(type: string, data: Uint8Array = new Uint8Array()): Buffer {
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length, 0);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body), 0);
  return Buffer.concat([length, body, crc]);
}

export function pngHeader(width: number, height: number, bitDepth = 8, colourType = 2, interlace = 0): Buffer {
  const data = Buffer.alloc(13);
  data.writeUInt32BE(width, 0);
  data.writeUInt32BE(height, 4);
  data.set([bitDepth, colourType, 0, 0, interlace], 8);
  return pngChunk("IHDR", data);
}

/** The image data of a picture of this many rows and row bytes (filter bytes added), in two chunks as encoders split it. */
export function pngImageData(rows: number, rowBytes: number): Buffer[] {
  const deflated = deflateSync(Buffer.alloc((1 + rowBytes) * rows));
  const half = deflated.length >> 1;
  return [pngChunk("IDAT", deflated.subarray(0, half)), pngChunk("IDAT", deflated.subarray(half))];
}

export const pngFile = (...chunks: Buffer[]) => new Uint8Array(Buffer.concat([PNG_SIGNATURE, ...chunks]));
