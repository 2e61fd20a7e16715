import { describe, expect, it } from "vitest";
import {
  clipPolygon,
  findPanelAt,
  isSimplePolygon,
  isValidReshape,
  isValidSplitPiece,
  nextPanelId,
  panelLabelPoint,
  pointInPolygon,
  polygonBounds,
  polygonCentroid,
  segmentsIntersect,
  signedArea,
  widestScanlineMidpoint,
  type Polygon,
  type Vec,
} from "../document/polygons";

const square = (x: number, y: number, size: number): [number, number][] => [
  [x, y],
  [x + size, y],
  [x + size, y + size],
  [x, y + size],
];

// An L: the lower-left block is wide, the upright is narrow; its centroid lies in the notch.
const L_SHAPE: Polygon = [
  [0, 0],
  [10, 0],
  [10, 90],
  [100, 90],
  [100, 100],
  [0, 100],
];

describe("polygon measures", () => {
  it("bounds, signed area and centroid", () => {
    const slanted: Polygon = [
      [107.7276, 1043.4445],
      [107.734, 121.8878],
      [958.266, 121.8878],
      [958.2595, 960.5807],
    ];
    expect(polygonBounds(slanted)).toEqual({
      x: 107.7276,
      y: 121.8878,
      width: 958.266 - 107.7276,
      height: 1043.4445 - 121.8878,
    });
    // Clockwise on screen (y downwards) is positive; the same points reversed are negative.
    expect(signedArea(square(0, 0, 10))).toBe(100);
    expect(signedArea([...square(0, 0, 10)].reverse())).toBe(-100);
    expect(polygonCentroid(square(10, 20, 10))).toEqual([15, 25]);
    const [cx, cy] = polygonCentroid([
      [0, 0],
      [30, 0],
      [0, 30],
    ]);
    expect(cx).toBeCloseTo(10, 10);
    expect(cy).toBeCloseTo(10, 10);
  });

  it("a polygon without area has the mean of its points as centroid", () => {
    expect(
      polygonCentroid([
        [0, 0],
        [10, 0],
        [20, 0],
      ]),
    ).toEqual([10, 0]);
  });
});

describe("pointInPolygon", () => {
  it.each<[string, Vec, Polygon, boolean]>([
    ["inside", [5, 5], square(0, 0, 10), true],
    ["outside to the right", [15, 5], square(0, 0, 10), false],
    ["above", [5, -1], square(0, 0, 10), false],
    ["in the notch of the L", [50, 50], L_SHAPE, false],
    ["in the foot of the L", [50, 95], L_SHAPE, true],
  ])("%s", (_, point, shape, expected) => {
    expect(pointInPolygon(point, shape)).toBe(expected);
  });
});

describe("segmentsIntersect", () => {
  it.each<[string, Vec, Vec, Vec, Vec, boolean]>([
    ["crossing in the middle", [0, 0], [10, 10], [0, 10], [10, 0], true],
    ["one end strictly inside the other (a T)", [0, 0], [10, 0], [5, 0], [5, 5], true],
    ["sharing an end point only", [0, 0], [10, 0], [10, 0], [10, 10], false],
    ["collinear, sharing an end point only", [0, 0], [10, 0], [10, 0], [20, 0], false],
    ["collinear, overlapping by half a pixel", [0, 0], [10, 0], [9.5, 0], [20, 0], true],
    ["collinear, overlapping wholly and reversed", [0, 0], [10, 0], [10, 0], [0, 0], true],
    ["collinear with a gap", [0, 0], [10, 0], [11, 0], [20, 0], false],
    ["parallel, one pixel apart", [0, 0], [10, 0], [0, 1], [10, 1], false],
    ["apart, lines would cross", [0, 0], [1, 1], [5, 0], [6, -1], false],
    ["a zero-length segment on the other", [0, 0], [10, 0], [5, 0], [5, 0], false],
  ])("%s", (_, a, b, c, d, expected) => {
    expect(segmentsIntersect(a, b, c, d)).toBe(expected);
    expect(segmentsIntersect(c, d, a, b)).toBe(expected);
  });
});

describe("isSimplePolygon", () => {
  it.each<[string, Polygon, boolean]>([
    [
      "a triangle, even a flat one",
      [
        [0, 0],
        [10, 0],
        [20, 0],
      ],
      true,
    ],
    ["a square", square(0, 0, 10), true],
    [
      "a bow tie",
      [
        [0, 0],
        [10, 10],
        [10, 0],
        [0, 10],
      ],
      false,
    ],
    ["an L", L_SHAPE, true],
    [
      "a spike folding back over an edge",
      [
        [0, 0],
        [10, 0],
        [10, 10],
        [5, 0],
        [0, 10],
      ],
      false,
    ],
  ])("%s", (_, points, expected) => {
    expect(isSimplePolygon(points)).toBe(expected);
  });
});

describe("clipPolygon", () => {
  it("keeps the side the normal points to, with the crossing points", () => {
    expect(clipPolygon(square(0, 0, 10), { origin: [0, 4], normal: [0, -1] })).toEqual([
      [0, 4],
      [0, 0],
      [10, 0],
      [10, 4],
    ]);
  });

  it("keeps repeated points where the line passes through a vertex", () => {
    const diagonal = clipPolygon(square(0, 0, 10), { origin: [0, 0], normal: [1, -1] });
    expect(diagonal).toEqual([
      [0, 0],
      [0, 0],
      [10, 0],
      [10, 10],
      [10, 10],
    ]);
    expect(isSimplePolygon(diagonal)).toBe(true);
  });

  it("returns nothing when fewer than three points remain", () => {
    expect(clipPolygon(square(0, 0, 10), { origin: [0, 20], normal: [0, 1] })).toEqual([]);
  });
});

describe("label point", () => {
  it("the widest inside stretch of a row; a later stretch wins only when strictly wider", () => {
    const comb: Polygon = [
      [0, 0],
      [10, 0],
      [10, 50],
      [20, 50],
      [20, 0],
      [30, 0],
      [30, 60],
      [0, 60],
    ];
    expect(widestScanlineMidpoint(comb, 25)).toEqual([5, 25]);
    expect(widestScanlineMidpoint(comb, 70)).toBeNull();
  });

  it("a convex panel shows its number at the centroid", () => {
    expect(panelLabelPoint(square(0, 0, 10))).toEqual([5, 5]);
  });

  it("an L whose centroid falls outside shows it on the widest stretch of the centroid's row", () => {
    const centroid = polygonCentroid(L_SHAPE);
    expect(pointInPolygon(centroid, L_SHAPE)).toBe(false);
    const [x, y] = panelLabelPoint(L_SHAPE);
    expect(y).toBe(centroid[1]);
    // The row at the centroid crosses only the upright, 0 to 10.
    expect(x).toBe(5);
    expect(pointInPolygon([x, y], L_SHAPE)).toBe(true);
  });
});

describe("findPanelAt", () => {
  const panels = [
    { id: "panel-1", points: square(0, 0, 100) },
    { id: "panel-2", points: square(50, 50, 100) },
    { id: "panel-3", points: square(200, 0, 100) },
  ];

  it.each<[string, Vec, string | null]>([
    ["inside two overlapping panels: the later one", [75, 75], "panel-2"],
    ["inside one", [10, 10], "panel-1"],
    ["in the gutter between panels", [175, 10], null],
  ])("%s", (_, point, expected) => {
    expect(findPanelAt(panels, point)?.id ?? null).toBe(expected);
  });
});

describe("validity rules", () => {
  it.each<[string, Polygon, boolean]>([
    ["a piece one gutter wide and high", square(0, 0, 28.35), true],
    [
      "a piece narrower than a gutter",
      [
        [0, 0],
        [28, 0],
        [28, 400],
        [0, 400],
      ],
      false,
    ],
    [
      "a sliver wide and tall enough but under a gutter squared in area",
      [
        [0, 0],
        [1, 0],
        [100, 100],
        [99, 100],
      ],
      false,
    ],
    [
      "a bow tie",
      [
        [0, 0],
        [100, 100],
        [100, 0],
        [0, 100],
      ],
      false,
    ],
    [
      "two points",
      [
        [0, 0],
        [100, 100],
      ],
      false,
    ],
    [
      "65 points",
      Array.from({ length: 65 }, (_, i) => [Math.cos(i / 10.35) * 500, Math.sin(i / 10.35) * 500] as Vec),
      false,
    ],
  ])("split piece: %s", (_, points, expected) => {
    expect(isValidSplitPiece(points, 28.35)).toBe(expected);
  });

  it.each<[string, Polygon, boolean]>([
    [
      "moved corner",
      [
        [0, 0],
        [120, 0],
        [100, 100],
        [0, 100],
      ],
      true,
    ],
    [
      "turned inside out",
      [
        [0, 0],
        [0, 100],
        [100, 100],
        [100, 0],
      ],
      false,
    ],
    ["smaller than 400 square pixels", square(0, 0, 19.9), false],
    ["just 400 square pixels", square(0, 0, 20), true],
    [
      "self-crossing",
      [
        [0, 0],
        [100, 100],
        [100, 0],
        [0, 100],
      ],
      false,
    ],
  ])("reshape: %s", (_, points, expected) => {
    expect(isValidReshape(square(0, 0, 100), points)).toBe(expected);
  });
});

describe("nextPanelId", () => {
  it.each<[string, string[], string]>([
    ["after panel-1, panel-2 and panel-7", ["panel-1", "panel-2", "panel-7"], "panel-8"],
    ["with no id of the panel-number form", ["frame", "panel-x", "panel-"], "panel-1"],
    ["with no panels", [], "panel-1"],
    ["ignoring ids of other forms", ["panel-3", "panel-9b", "my-panel-12"], "panel-4"],
  ])("%s", (_, ids, expected) => {
    expect(nextPanelId(ids.map((id) => ({ id })))).toBe(expected);
  });
});
