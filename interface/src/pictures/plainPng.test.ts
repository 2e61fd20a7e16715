import { describe, expect, it } from "vitest";
import { pngChunk as chunk, pngFile as png, pngHeader as header, pngImageData } from "../test/pngFiles";
import { keptPngSize } from "./plainPng";

/** A 3 x 2 picture's image data. */
const imageData = (bytesPerPixel = 3) => pngImageData(2, 3 * bytesPerPixel);
const plain = () => [header(3, 2), ...imageData(), chunk("IEND")];
const text = chunk("tEXt", Buffer.from("Software\0our own", "latin1"));
const palette = chunk("PLTE", Buffer.from([0, 0, 0, 255, 255, 255]));

describe("keptPngSize: which PNG files are kept as they are", () => {
  const kept = { width: 3, height: 2 };
  it.each<[string, Uint8Array, { width: number; height: number } | null]>([
    ["plain 8-bit RGB", png(...plain()), kept],
    [
      "with text and an unknown ancillary chunk",
      png(header(3, 2), text, chunk("prVt"), ...imageData(), chunk("IEND")),
      kept,
    ],
    ["8-bit RGBA, interlaced", png(header(3, 2, 8, 6, 1), ...imageData(4), chunk("IEND")), kept],
    ["8-bit palette", png(header(3, 2, 8, 3), palette, ...imageData(1), chunk("IEND")), kept],
    ["palette without its PLTE", png(header(3, 2, 8, 3), ...imageData(1), chunk("IEND")), null],
    ["4-bit palette", png(header(3, 2, 4, 3), palette, ...imageData(1), chunk("IEND")), null],
    ["16-bit RGB", png(header(3, 2, 16, 2), ...imageData(6), chunk("IEND")), null],
    ["1-bit grey", png(header(3, 2, 1, 0), ...imageData(1), chunk("IEND")), null],
    ["iCCP profile", png(header(3, 2), chunk("iCCP", Buffer.from("p\0\0x")), ...imageData(), chunk("IEND")), null],
    ["sRGB intent", png(header(3, 2), chunk("sRGB", Buffer.from([0])), ...imageData(), chunk("IEND")), null],
    ["gAMA", png(header(3, 2), chunk("gAMA", Buffer.from([0, 0, 0xb1, 0x8f])), ...imageData(), chunk("IEND")), null],
    ["cHRM", png(header(3, 2), chunk("cHRM", Buffer.alloc(32)), ...imageData(), chunk("IEND")), null],
    ["cICP", png(header(3, 2), chunk("cICP", Buffer.from([9, 16, 0, 1])), ...imageData(), chunk("IEND")), null],
    ["acTL animation", png(header(3, 2), chunk("acTL", Buffer.alloc(8)), ...imageData(), chunk("IEND")), null],
    [
      "eXIf after the image data",
      png(header(3, 2), ...imageData(), chunk("eXIf", Buffer.from("MM")), chunk("IEND")),
      null,
    ],
    ["an unknown critical chunk", png(header(3, 2), chunk("ZZZZ"), ...imageData(), chunk("IEND")), null],
    ["image data split by another chunk", png(header(3, 2), imageData()[0], text, imageData()[1], chunk("IEND")), null],
    ["no image data", png(header(3, 2), chunk("IEND")), null],
    ["truncated in its image data", png(...plain()).subarray(0, 50), null],
    ["truncated before its end chunk", png(header(3, 2), ...imageData()), null],
    ["bytes after its end chunk", png(...plain(), Buffer.from([0])), null],
    [
      "a damaged checksum",
      (() => {
        const bytes = png(...plain());
        bytes[42] ^= 1;
        return bytes;
      })(),
      null,
    ],
    ["a header chunk not first", png(text, header(3, 2), ...imageData(), chunk("IEND")), null],
    ["a zero width", png(header(0, 2), ...imageData(), chunk("IEND")), null],
    ["larger than any canvas", png(header(20000, 20000), ...imageData(), chunk("IEND")), null],
    ["not a PNG", new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 0, 16, 74, 70, 73, 70, 0]), null],
    ["empty", new Uint8Array(), null],
  ])("%s", (_case, bytes, expected) => {
    expect(keptPngSize(bytes)).toEqual(expected);
  });
});
