// The box blur behind the mosaic at radius 5, 25 and 100 with its pass count fixed: its cost per
// pass stays flat in the radius, because each output pixel adds one value to a running sum and
// takes one away, whatever the window's width. The naive kernel at radius 5 runs beside it as the
// baseline on the same picture.
import { bench, describe } from "vitest";
import { boxBlur, type PixelBuffer } from "../src/mosaic/mosaicFilters";

const WIDTH = 1066;
const HEIGHT = 1491;
const picture: PixelBuffer = {
  width: WIDTH,
  height: HEIGHT,
  data: Uint8ClampedArray.from({ length: WIDTH * HEIGHT * 4 }, (_, i) => (i * 2654435761) >>> 24),
};
const ITERATIONS = 3;

function naiveRowPass(source: PixelBuffer, radius: number): Uint8ClampedArray {
  const out = new Uint8ClampedArray(source.data.length);
  const { width, height, data } = source;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      for (let c = 0; c < 3; c++) {
        let sum = 0;
        for (let k = -radius; k <= radius; k++)
          sum += data[(y * width + Math.min(width - 1, Math.max(0, x + k))) * 4 + c];
        out[(y * width + x) * 4 + c] = sum / (2 * radius + 1);
      }
    }
  }
  return out;
}

describe(`box blur of a B5 page, ${ITERATIONS} passes`, () => {
  for (const radius of [5, 25, 100])
    bench(`running sums, radius ${radius}`, () => void boxBlur(picture, radius, ITERATIONS), { iterations: 5 });
  bench("naive kernel, one horizontal pass, radius 5 (baseline)", () => void naiveRowPass(picture, 5), {
    iterations: 3,
  });
});
