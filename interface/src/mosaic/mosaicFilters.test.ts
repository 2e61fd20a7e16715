import { describe, expect, it } from "vitest";
import {
  applyMosaicFilter,
  blurParameters,
  boxBlur,
  type MosaicFilterSettings,
  type PixelBuffer,
} from "./mosaicFilters";

function buffer(
  width: number,
  height: number,
  pixel: (x: number, y: number) => [number, number, number, number],
): PixelBuffer {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(pixel(x, y), (y * width + x) * 4);
  return { width, height, data };
}
const at = (image: PixelBuffer, x: number, y: number) => [
  ...image.data.subarray((y * image.width + x) * 4, (y * image.width + x) * 4 + 4),
];
const settings = (
  type: MosaicFilterSettings["type"],
  extra: Partial<MosaicFilterSettings> = {},
): MosaicFilterSettings => ({
  type,
  blockSize: 12,
  blurStrength: 25,
  ...extra,
});
// A pseudo-random but fixed picture.
const noisy = (width: number, height: number, alpha = 255) =>
  buffer(width, height, (x, y) => [(x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13) % 256, alpha]);

/** The blur computed the slow way: a (2r+1) window per pixel, positions clamped into the line. */
function naiveBlur(source: PixelBuffer, radius: number, iterations: number): Uint8ClampedArray {
  const { width, height } = source;
  let a = new Uint8ClampedArray(source.data);
  const pass = (from: Uint8ClampedArray, horizontal: boolean) => {
    const to = new Uint8ClampedArray(from.length);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const i = (y * width + x) * 4;
        for (let c = 0; c < 3; c++) {
          let sum = 0;
          for (let k = -radius; k <= radius; k++) {
            const px = horizontal ? Math.min(width - 1, Math.max(0, x + k)) : x;
            const py = horizontal ? y : Math.min(height - 1, Math.max(0, y + k));
            sum += from[(py * width + px) * 4 + c];
          }
          to[i + c] = sum / (2 * radius + 1);
        }
        to[i + 3] = from[i + 3];
      }
    }
    return to;
  };
  for (let n = 0; n < iterations; n++) a = pass(pass(a, true), false);
  return a;
}

describe("block mosaic", () => {
  it("fills each block of an opaque picture with its rounded average", () => {
    const source = buffer(24, 24, (x, y) => [x < 12 ? 10 : 200, y < 12 ? 0 : 100, x + y, 255]);
    const out = applyMosaicFilter(source, null, settings("block"));
    expect(at(out, 0, 0)).toEqual([10, 0, 11, 255]);
    expect(at(out, 11, 11)).toEqual([10, 0, 11, 255]);
    expect(at(out, 12, 0)).toEqual([200, 0, 23, 255]);
    expect(at(out, 23, 23)).toEqual([200, 100, 35, 255]);
  });

  it("cuts the last column and row short at the edge of the picture", () => {
    const source = buffer(13, 13, (x, y) => [x === 12 ? (y === 12 ? 50 : 90) : 0, y === 12 ? 40 : 0, 0, 255]);
    const out = applyMosaicFilter(source, null, settings("block"));
    expect(at(out, 5, 5)).toEqual([0, 0, 0, 255]); // 12 × 12
    expect(at(out, 12, 3)).toEqual([90, 0, 0, 255]); // 1 × 12
    expect(at(out, 3, 12)).toEqual([0, 40, 0, 255]); // 12 × 1
    expect(at(out, 12, 12)).toEqual([50, 40, 0, 255]); // 1 × 1
  });

  it("leaves blocks without mask untouched and moves each masked block's pixels by their own weight", () => {
    const source = buffer(4, 2, (x) => [x * 60, 0, 0, 255]);
    const mask = buffer(4, 2, (x, y) => [0, 0, 0, x === 0 && y === 0 ? 255 : 0]);
    const out = applyMosaicFilter(source, mask, settings("block", { blockSize: 2 }));
    // Block (0..1): average red 30; only the one pixel with weight 1 moves.
    expect(at(out, 0, 0)).toEqual([30, 0, 0, 255]);
    expect(at(out, 1, 0)).toEqual([60, 0, 0, 255]);
    expect(at(out, 3, 1)).toEqual([180, 0, 0, 255]);
    // A block size under one half still makes blocks of one pixel.
    expect(applyMosaicFilter(source, null, settings("block", { blockSize: 0.4 })).data).toEqual(source.data);
  });

  it("averages opaque pixels only and keeps transparent ones; a half-transparent pixel becomes opaque", () => {
    const source = buffer(2, 1, (x) => (x === 0 ? [100, 100, 100, 128] : [255, 0, 0, 0]));
    const out = applyMosaicFilter(source, null, settings("block", { blockSize: 2 }));
    expect(at(out, 0, 0)).toEqual([100, 100, 100, 255]);
    expect(at(out, 1, 0)).toEqual([255, 0, 0, 0]);
  });
});

describe("flat mosaic", () => {
  it.each([
    ["black", 0],
    ["white", 255],
  ] as const)("%s covers every pixel, transparent ones included", (type, c) => {
    const out = applyMosaicFilter(
      buffer(2, 1, () => [9, 9, 9, 0]),
      null,
      settings(type),
    );
    expect(at(out, 1, 0)).toEqual([c, c, c, 255]);
  });

  it("blends about halfway at mask alpha 128", () => {
    const out = applyMosaicFilter(
      buffer(1, 1, () => [100, 100, 100, 255]),
      buffer(1, 1, () => [0, 0, 0, 128]),
      settings("black"),
    );
    expect(at(out, 0, 0)).toEqual([50, 50, 50, 255]);
  });

  it("refuses a mask of another size", () => {
    expect(() =>
      applyMosaicFilter(
        buffer(2, 2, () => [0, 0, 0, 255]),
        buffer(1, 2, () => [0, 0, 0, 255]),
        settings("black"),
      ),
    ).toThrow("mosaic mask must match the source size");
  });
});

describe("blur", () => {
  it.each([
    [1, 1066, 5, 1],
    [100, 1066, 533, 10],
    [25, 1066, 16, 3],
    [0, 1066, 5, 1],
    [150, 1066, 533, 10],
  ])("strength %d on width %d: radius %d, %d passes", (strength, width, radius, iterations) => {
    expect(blurParameters(strength, width)).toEqual({ radius, iterations });
  });

  it.each([
    [1, 1, 9, 7],
    [2, 3, 9, 7],
    [5, 2, 7, 11],
    [12, 2, 5, 4], // a radius wider than the picture
  ])("running sums at radius %d, %d passes equal the naive kernel on %d × %d", (radius, iterations, width, height) => {
    const source = noisy(width, height);
    expect(boxBlur(source, radius, iterations)).toEqual(naiveBlur(source, radius, iterations));
  });

  it("keeps transparent pixels transparent and reads their colour like any other", () => {
    const source = buffer(5, 1, (x) => (x === 2 ? [250, 250, 250, 255] : [0, 0, 0, 0]));
    const out = applyMosaicFilter(source, null, settings("blur", { blurStrength: 1 }));
    expect(at(out, 0, 0)).toEqual([0, 0, 0, 0]);
    expect(at(out, 2, 0)[0]).toBeLessThan(250);
    expect(at(out, 2, 0)[3]).toBe(255);
  });
});
