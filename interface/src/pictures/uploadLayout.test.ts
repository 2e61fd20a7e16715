import { describe, expect, it } from "vitest";
import { layoutUploadRows, type TileSize } from "./uploadLayout";

const sizes = (rows: { width: number; height: number }[][]) =>
  rows.map((row) => row.map(({ width, height }) => [width, height]));
const layout = (pictures: TileSize[], width = 415) => sizes(layoutUploadRows(pictures, (picture) => picture, width));
const square = { width: 500, height: 500 };

describe("layoutUploadRows", () => {
  it("fills a row of 415 with three squares, the last tile taking the rest", () => {
    expect(layout([square, square, square])).toEqual([
      [
        [135, 135],
        [135, 135],
        [135, 135],
      ],
    ]);
  });

  it("keeps a lone wide picture at its natural size, its aspect clamped to 2", () => {
    expect(layout([{ width: 2000, height: 1000 }])).toEqual([[[270, 135]]]);
    expect(layout([{ width: 9000, height: 100 }])).toEqual([[[270, 135]]]);
  });

  it("ends a row once it fits at 135 px or less, and closes it before a picture that would make it flatter than 80", () => {
    const wide = { width: 2000, height: 1000 };
    // Two wide pictures fill 410 px at 102.5 px; the third starts a row of its own.
    expect(layout([wide, wide, wide])).toEqual([
      [
        [205, 103],
        [205, 103],
      ],
      [[270, 135]],
    ]);
    // In 300 px two wide pictures would be 73.75 px tall: the first is stretched alone (150 px), the second starts anew.
    expect(layout([wide, wide], 300)).toEqual([[[300, 150]], [[270, 135]]]);
  });

  it("pins tall pictures at the minimum width and stretches the others", () => {
    const tall = { width: 100, height: 1000 };
    const rows = layoutUploadRows([tall, tall, square], (picture) => picture, 300);
    // Row width 290: the tall ones would be narrower than 90 and are pinned, the square takes the rest.
    expect(sizes(rows)).toEqual([
      [
        [90, 110],
        [90, 110],
        [110, 110],
      ],
    ]);
  });

  it("lays out an empty gallery as no rows, and treats a picture without size as square", () => {
    expect(layout([])).toEqual([]);
    expect(layout([{ width: 0, height: 0 }, square, square])).toEqual([
      [
        [135, 135],
        [135, 135],
        [135, 135],
      ],
    ]);
  });
});
