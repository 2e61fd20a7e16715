import { describe, expect, it } from "vitest";
import { printRects } from "../../document/paper";
import { resizeCrop } from "../../document/layerGeometry";
import {
  buildSnapLines,
  snapBoxCenter,
  snapCropHandle,
  snapScaleRatio,
  snapStretchFactor,
  snapTolerance,
  stretchEdgeLine,
  type SnapLines,
} from "./snapping";

const PAGE = { width: 1000, height: 1400 };
const pageLines = buildSnapLines(PAGE, null, []);
const clampScale = (value: number) => Math.min(10, Math.max(0.05, value));

describe("buildSnapLines", () => {
  it("takes the page edges, the print rectangles and the axis-aligned panel edges, merging near lines", () => {
    const lines = buildSnapLines(PAGE, null, [
      // An axis-aligned edge 0.3 px from the page's left edge merges into it; the slanted edge is no line.
      {
        points: [
          [0.3, 100],
          [400, 100],
          [600, 700],
          [0.3, 1500],
        ],
      },
    ]);
    expect(lines.x.map((line) => line.position)).toEqual([0, 1000]);
    expect(lines.x[0].extent).toEqual([0, 1500]);
    expect(lines.y.map((line) => line.position)).toEqual([0, 1400, 100]);
    expect(lines.y[2].extent).toEqual([0.3, 400]);
  });

  it("an edge counts as vertical up to a slope of 0.035 of its length", () => {
    const nearly = buildSnapLines(PAGE, null, [
      {
        points: [
          [500, 0],
          [503, 100],
          [600, 100],
        ],
      },
    ]);
    expect(nearly.x.map((line) => line.position)).toContain(501.5);
    const slanted = buildSnapLines(PAGE, null, [
      {
        points: [
          [500, 0],
          [504, 100],
          [600, 100],
        ],
      },
    ]);
    expect(slanted.x.map((line) => line.position)).not.toContain(502);
  });

  it("adds the base frame and trim edges of a print preset", () => {
    const rects = printRects("B5", PAGE);
    const lines = buildSnapLines(PAGE, rects, []);
    expect(lines.x.map((line) => line.position)).toEqual([
      0,
      1000,
      rects.frame.x,
      rects.frame.x + rects.frame.width,
      rects.trim.x,
      rects.trim.x + rects.trim.width,
    ]);
  });
});

describe("snapBoxCenter", () => {
  const box = { width: 100, height: 50 };
  it.each([
    // [proposed centre x, zoom, expected x, guide]
    { name: "a left edge 6 screen px from the page edge snaps", x: 56, zoom: 1, expected: 50, guide: 0 },
    { name: "7 screen px away it does not", x: 57, zoom: 1, expected: 57, guide: null },
    { name: "the tolerance is 6 / zoom canvas px", x: 61, zoom: 0.5, expected: 50, guide: 0 },
    { name: "a right edge snaps to the far page edge", x: 948, zoom: 1, expected: 950, guide: 1000 },
  ])("$name", ({ x, zoom, expected, guide }) => {
    const result = snapBoxCenter({ x, y: 700 }, box, pageLines, snapTolerance(zoom));
    expect(result.centre.x).toBe(expected);
    const xGuides = result.guides.filter((g) => g.axis === "x");
    expect(xGuides.map((g) => ("position" in g ? g.position : null))).toEqual(guide === null ? [] : [guide]);
  });

  it("the guide spans the line and the box", () => {
    const { guides } = snapBoxCenter({ x: 53, y: 1500 }, box, pageLines, 6);
    expect(guides).toEqual([{ axis: "x", position: 0, extent: [0, 1525] }]);
  });

  it("the centre beats an edge equally near another line", () => {
    const lines: SnapLines = {
      x: [
        { position: 100, extent: [0, 10] },
        { position: 153, extent: [0, 10] },
      ],
      y: [],
    };
    // The left edge is 3 from x = 100, the centre 3 from x = 153.
    const { centre } = snapBoxCenter({ x: 150, y: 0 }, { width: 94, height: 10 }, lines, 6);
    expect(centre.x).toBe(153);
  });
});

describe("snapScaleRatio", () => {
  const centre = { x: 500, y: 700 };
  const box = { width: 200, height: 100 };
  it("puts an edge on a line, clamped by what the caller allows", () => {
    // At ratio 4.9 the right edge lies at 990; the page's right edge asks for 5.
    expect(snapScaleRatio(4.97, centre, box, pageLines, 6, (r) => r).ratio).toBe(5);
    // A scale of 3 times 5 would pass 10, so the snap is not taken.
    expect(snapScaleRatio(3.31, centre, box, pageLines, 6, (r) => clampScale(3 * r) / 3).ratio).toBe(3.31);
  });

  it("guides every line an edge of the scaled box lies on", () => {
    const { guides } = snapScaleRatio(4.98, centre, box, pageLines, 6, (r) => r);
    expect(guides).toEqual([
      { axis: "x", position: 0, extent: [0, 1400] },
      { axis: "x", position: 1000, extent: [0, 1400] },
    ]);
  });
});

describe("stretch snapping", () => {
  it("has edge data only for axis-aligned layers", () => {
    expect(stretchEdgeLine({ x: 500, y: 700 }, { x: 1, y: 0 }, 1, 100, 100, 1)).toEqual({
      axis: "x",
      edge: 550,
      start: 1,
      slope: 100,
    });
    expect(
      stretchEdgeLine({ x: 500, y: 700 }, { x: Math.cos(Math.PI / 6), y: Math.sin(Math.PI / 6) }, 1, 100, 100, 1),
    ).toBeNull();
  });

  it("moves the factor so that the moving edge lands on the line", () => {
    const edge = stretchEdgeLine({ x: 500, y: 700 }, { x: 1, y: 0 }, 1, 100, 100, 1)!;
    // The edge sits at 550 + 100 × (f − 1); f = 5.47 puts it at 997, near the page edge.
    const result = snapStretchFactor(5.47, edge, pageLines, 6, 720, clampScale);
    expect(result.factor).toBeCloseTo(5.5);
    expect(result.guides).toEqual([{ axis: "x", position: 1000, extent: [0, 1400] }]);
    expect(snapStretchFactor(5.3, edge, pageLines, 6, 720, clampScale).factor).toBe(5.3);
  });
});

describe("snapCropHandle", () => {
  // An unrotated 200 × 100 artwork at scale 1 with its top left corner at (3, 50).
  const context = (handle: "l" | "r" | "tl") => ({
    handle,
    rotation: 0,
    startCrop: { x: 0, y: 0, width: 200, height: 100 },
    artwork: { width: 200, height: 100 },
    toArtwork: (p: { x: number; y: number }) => ({ x: p.x - 3, y: p.y - 50 }),
  });

  it("snaps the moved edge to a line when the crop can follow it", () => {
    const lines: SnapLines = { x: [{ position: 100, extent: [0, 1400] }], y: [] };
    const result = snapCropHandle({ x: 97, y: 80 }, context("l"), lines, 6);
    expect(result.point).toEqual({ x: 100, y: 80 });
    expect(result.guides).toEqual([{ axis: "x", position: 100, extent: [0, 1400] }]);
  });

  it("keeps the raw point when the crop limit or the artwork's border gets in the way", () => {
    // The page's left edge lies left of the artwork: the crop stops at the artwork's border.
    expect(snapCropHandle({ x: 5, y: 80 }, context("l"), pageLines, 6).point).toEqual({ x: 5, y: 80 });
    // A line past the right side less the minimum: the left side stops 8 px before the right.
    const lines: SnapLines = { x: [{ position: 200, extent: [0, 10] }], y: [] };
    expect(snapCropHandle({ x: 198, y: 80 }, context("l"), lines, 6).point.x).toBe(198);
  });

  it("does not snap a rotated layer", () => {
    const lines: SnapLines = { x: [{ position: 100, extent: [0, 10] }], y: [] };
    expect(snapCropHandle({ x: 97, y: 80 }, { ...context("l"), rotation: 30 }, lines, 6).guides).toEqual([]);
  });
});

describe("crop handle limits", () => {
  it.each([
    { handle: "l", u: 150, v: 0, size: { width: 100, height: 100 }, expected: { x: 92, y: 0, width: 8, height: 100 } },
    { handle: "l", u: 150, v: 0, size: { width: 5, height: 100 }, expected: { x: 0, y: 0, width: 5, height: 100 } },
    {
      handle: "br",
      u: 500,
      v: -20,
      size: { width: 100, height: 100 },
      expected: { x: 0, y: 0, width: 100, height: 8 },
    },
  ] as const)("$handle to ($u, $v) on $size.width × $size.height", ({ handle, u, v, size, expected }) => {
    expect(resizeCrop({ x: 0, y: 0, width: size.width, height: size.height }, handle, u, v, size)).toEqual(expected);
  });
});
