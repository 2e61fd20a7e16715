import { describe, expect, it } from "vitest";
import {
  PRINT_PRESETS,
  baseFrameRectMm,
  basePaper,
  bleedSizeMm,
  canvasSizeFromPoints,
  isLandscapePreset,
  pageCanvasSize,
  presetWithOrientation,
  printRects,
  sheetOffsetMm,
  sheetPaper,
  stageTrimMarkLines,
  trimMarkLines,
  type PrintPreset,
} from "./paper";

// paper, canvas, trim mm, frame mm, sheet mm
const papers: Array<[PrintPreset, [number, number], [number, number], [number, number], [number, number]]> = [
  ["A4", [1225, 1718], [210, 297], [150, 220], [257, 364]],
  ["A4-L", [1718, 1225], [297, 210], [220, 150], [364, 257]],
  ["A5", [873, 1225], [148, 210], [116, 173], [182, 257]],
  ["A5-L", [1225, 873], [210, 148], [173, 116], [257, 182]],
  ["B5", [1066, 1491], [182, 257], [150, 220], [210, 297]],
  ["B5-L", [1491, 1066], [257, 182], [220, 150], [297, 210]],
  ["B4", [1491, 2098], [257, 364], [180, 270], [297, 420]],
  ["B4-L", [2098, 1491], [364, 257], [270, 180], [420, 297]],
];

describe("paper presets", () => {
  it("lists the eight keys in order", () => {
    expect(PRINT_PRESETS).toEqual(papers.map(([paper]) => paper));
  });

  it.each(papers)(
    "%s gives its canvas, print rectangles and sheet",
    (paper, [cw, ch], [tw, th], [fw, fh], [sw, sh]) => {
      expect(pageCanvasSize(paper)).toEqual({ width: cw, height: ch });
      expect(bleedSizeMm(paper)).toEqual({ width: tw + 6, height: th + 6 });
      expect(sheetPaper(paper)).toEqual({ width: sw, height: sh });
      expect(sheetOffsetMm(paper)).toEqual({ x: (sw - tw - 6) / 2, y: (sh - th - 6) / 2 });

      const frame = baseFrameRectMm(paper);
      expect(frame).toEqual({ x: 3 + (tw - fw) / 2, y: 3 + (th - fh) / 2, width: fw, height: fh });

      const sx = cw / (tw + 6);
      const sy = ch / (th + 6);
      const rects = printRects(paper, { width: cw, height: ch });
      expect(rects.trim.x).toBeCloseTo(3 * sx, 9);
      expect(rects.trim.y).toBeCloseTo(3 * sy, 9);
      expect(rects.trim.width).toBeCloseTo(tw * sx, 9);
      expect(rects.trim.height).toBeCloseTo(th * sy, 9);
      expect(rects.frame.x).toBeCloseTo(frame.x * sx, 9);
      expect(rects.frame.y).toBeCloseTo(frame.y * sy, 9);
      expect(rects.frame.width).toBeCloseTo(fw * sx, 9);
      expect(rects.frame.height).toBeCloseTo(fh * sy, 9);
    },
  );

  it("scales each axis of the print rectangles on its own", () => {
    const { trim, frame } = printRects("B5", { width: 1066, height: 1491 });
    expect(trim.x).toBeCloseTo(17.01, 2);
    expect(trim.y).toBeCloseTo(17.01, 2);
    expect(frame.width).toBeCloseTo(850.5, 1);
    expect(frame.height).toBeCloseTo(1247.2, 1);
    const stretched = printRects("B5", { width: 2132, height: 1491 });
    expect(stretched.trim.x).toBeCloseTo(2 * trim.x, 9);
    expect(stretched.trim.y).toBeCloseTo(trim.y, 9);
  });

  it.each([
    ["B5-L", "portrait", "B5"],
    ["A4", "landscape", "A4-L"],
    ["A4-L", "landscape", "A4-L"],
    ["B4", "portrait", "B4"],
  ] as const)("presetWithOrientation(%s, %s) is %s", (paper, orientation, expected) => {
    expect(presetWithOrientation(paper, orientation)).toBe(expected);
  });

  it("tells landscape keys from portrait ones", () => {
    expect(isLandscapePreset("A5-L")).toBe(true);
    expect(isLandscapePreset("A5")).toBe(false);
    expect(basePaper("B4-L")).toBe("B4");
  });

  it.each([
    [3000, 1500, 4096, 2048],
    [1000, 500, 2000, 1000],
    [2048, 100, 4096, 200],
    [100.25, 10.25, 201, 21],
  ])("canvasSizeFromPoints(%d, %d) is %d by %d", (w, h, cw, ch) => {
    expect(canvasSizeFromPoints({ width: w, height: h })).toEqual({ width: cw, height: ch });
  });
});

describe("trim marks", () => {
  it("gives 24 segments in corner, top/bottom, left/right order", () => {
    const lines = trimMarkLines("B5");
    expect(lines).toHaveLength(24);
    // Trim box on the sheet: l 14, u 20, d 196, h 277; centre (105, 148.5).
    expect(lines.slice(0, 4)).toEqual([
      [
        [11, 20],
        [3, 20],
      ],
      [
        [14, 17],
        [14, 9],
      ],
      [
        [11, 17],
        [3, 17],
      ],
      [
        [11, 17],
        [11, 9],
      ],
    ]);
    expect(lines[15]).toEqual([
      [199, 280],
      [199, 288],
    ]);
    expect(lines.slice(16, 20)).toEqual([
      [
        [105, 17],
        [105, 9],
      ],
      [
        [101, 13],
        [109, 13],
      ],
      [
        [105, 280],
        [105, 288],
      ],
      [
        [101, 284],
        [109, 284],
      ],
    ]);
    expect(lines.slice(20)).toEqual([
      [
        [11, 148.5],
        [3, 148.5],
      ],
      [
        [7, 144.5],
        [7, 152.5],
      ],
      [
        [199, 148.5],
        [207, 148.5],
      ],
      [
        [203, 144.5],
        [203, 152.5],
      ],
    ]);
  });

  it("moves the stage marks to the bleed box's origin", () => {
    const stage = stageTrimMarkLines("B5");
    expect(stage[0]).toEqual([
      [0, 3],
      [-8, 3],
    ]);
    const sheet = trimMarkLines("A4-L");
    const offset = sheetOffsetMm("A4-L");
    expect(stageTrimMarkLines("A4-L")).toEqual(
      sheet.map(([[x1, y1], [x2, y2]]) => [
        [x1 - offset.x, y1 - offset.y],
        [x2 - offset.x, y2 - offset.y],
      ]),
    );
  });
});
