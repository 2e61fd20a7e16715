import { describe, expect, it } from "vitest";
import { printRects } from "../../document/paper";
import { pxPerMm } from "../templates/templates";
import { builtinTemplateById } from "../templates/builtinTemplates";
import {
  edgesFacing,
  fitPanelToRect,
  insertMidpoint,
  isTooSmall,
  moveSideEdge,
  nudgeSide,
  removeVertexAt,
} from "./shapes";

const B5 = { width: 1066, height: 1491 };
const points = (id: string, panel: number) => builtinTemplateById(id)!.panels[panel].points;
const mm = (value: number) => value * pxPerMm("B5", B5);

describe("moveSideEdge and nudgeSide", () => {
  it("finds the edge facing each side of 2koma-03's panel-1", () => {
    const shape = points("2koma-03", 0);
    expect(["left", "top", "right", "bottom"].map((side) => edgesFacing(shape, side as "left"))).toEqual([
      [0],
      [1],
      [2],
      [3],
    ]);
  });

  it.each([
    ["0.1 mm outward moves both left points to 107.167", 0.1, 107.167],
    ["Shift (-0.1 mm) moves them inward", -0.1, 108.301],
  ])("%s", (_name, step, x) => {
    const moved = nudgeSide(points("2koma-03", 0), "left", mm(step))!;
    expect(moved[0][0]).toBeCloseTo(x, 3);
    expect(moved[1][0]).toBeCloseTo(x, 3);
    expect(moved[2]).toEqual([958.266, 121.8878]);
  });

  it("slides the ends of a moved edge along slanted neighbours", () => {
    // A trapezoid whose right edge leans: moving the top edge up keeps the corner on that lean.
    const shape: [number, number][] = [
      [0, 100],
      [0, 0],
      [100, 0],
      [150, 100],
    ];
    const moved = moveSideEdge(shape, 1, "top", -10);
    expect(moved[1]).toEqual([0, -10]);
    expect(moved[2]).toEqual([95, -10]);
  });

  it("refuses a nudge that leaves the shape too small, and a zero nudge", () => {
    const small: [number, number][] = [
      [0, 10],
      [0, 0],
      [10, 0],
      [10, 10],
    ];
    expect(nudgeSide(small, "left", -3)).toBeNull();
    expect(nudgeSide(small, "left", 0)).toBeNull();
    expect(
      isTooSmall([
        [0, 8],
        [0, 0],
        [8, 0],
        [8, 8],
      ]),
    ).toBe(false);
  });
});

describe("fitPanelToRect", () => {
  const canvasRect = { x: 0, y: 0, ...B5 };
  it("extends 2koma-03's panel-1 to the bleed on three sides; the gutter side is blocked by panel-2", () => {
    const fitted = fitPanelToRect(points("2koma-03", 0), [points("2koma-03", 1)], canvasRect, B5)!;
    expect(fitted).toEqual([
      [0, 731.3245],
      [0, 0],
      [1066, 0],
      [1066, 731.3245],
    ]);
  });

  it("has nothing to move for the base frame it already fills", () => {
    expect(fitPanelToRect(points("2koma-03", 0), [points("2koma-03", 1)], printRects("B5", B5).frame, B5)).toBeNull();
  });

  it("moves the gutter side too when no other panel is in the way", () => {
    const fitted = fitPanelToRect(points("2koma-03", 0), [], canvasRect, B5)!;
    expect(fitted[0]).toEqual([0, 1491]);
  });
});

describe("vertices", () => {
  it("inserts an edge's midpoint after its first point, up to 64 points", () => {
    expect(
      insertMidpoint(
        [
          [0, 0],
          [10, 0],
          [10, 10],
        ],
        0,
      ),
    ).toEqual([
      [0, 0],
      [5, 0],
      [10, 0],
      [10, 10],
    ]);
    const full = Array.from({ length: 64 }, (_, i): [number, number] => [Math.cos(i / 10), Math.sin(i / 10)]);
    expect(insertMidpoint(full, 0)).toBeNull();
  });

  it.each([
    [
      "a triangle",
      [
        [0, 0],
        [100, 0],
        [100, 100],
      ],
      0,
      "min",
    ],
    [
      "a point whose removal folds the shape",
      [
        [0, 0],
        [100, 0],
        [100, 100],
        [50, 10],
        [0, 100],
      ],
      1,
      "refused",
    ],
  ] as const)("refuses to remove a vertex of %s", (_name, shape, index, reason) => {
    expect(removeVertexAt(shape as unknown as [number, number][], index)).toEqual({ ok: false, reason });
  });

  it("removes a vertex when the shape stays valid", () => {
    expect(
      removeVertexAt(
        [
          [0, 0],
          [50, 0],
          [100, 0],
          [100, 100],
          [0, 100],
        ],
        1,
      ),
    ).toEqual({
      ok: true,
      points: [
        [0, 0],
        [100, 0],
        [100, 100],
        [0, 100],
      ],
    });
  });
});
