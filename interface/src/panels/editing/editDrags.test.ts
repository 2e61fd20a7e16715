import { describe, expect, it } from "vitest";
import { printRects } from "../../document/paper";
import { gutterPx } from "../templates/templates";
import { builtinTemplateById } from "../templates/builtinTemplates";
import { detectGutters } from "./gutters";
import {
  constrainToAdjacentEdge,
  dragArmed,
  moveEdge,
  moveGutter,
  moveVertex,
  panelSnapLines,
  slantedSnapLines,
  snapEdgeTravel,
  snapVertex,
} from "./editDrags";

const B5 = { width: 1066, height: 1491 };
const GUTTER = gutterPx("B5", B5, 5);
const panels = (id: string) => builtinTemplateById(id)!.panels;
const square: [number, number][] = [
  [100, 200],
  [100, 100],
  [200, 100],
  [200, 200],
];

describe("the drag threshold", () => {
  it.each([
    [[3, 0], false],
    [[2.9, 2.7], false],
    [[4, 0], true],
    [[0, 5], true],
  ] as const)("a move of %j arms the drag: %s", (delta, armed) => {
    expect(dragArmed([10, 10], [10 + delta[0], 10 + delta[1]])).toBe(armed);
  });
});

describe("vertex drags", () => {
  it("stop at the canvas edge and keep the last valid shape when the panel would fold", () => {
    expect(moveVertex(square, 1, [-50, 80], B5)![1]).toEqual([0, 80]);
    // Dragging the top-left corner past the opposite corner folds the square.
    expect(moveVertex(square, 1, [300, 300], B5)).toBeNull();
  });

  it("snap to another panel's vertical edge within 6 screen pixels, and not beyond", () => {
    const [left, right] = panels("2koma-03");
    const axes = panelSnapLines([{ id: "a", points: left.points }], B5, "b", GUTTER, []);
    expect(snapVertex([112, 900], axes, [], 6).point).toEqual([107.734, 900]);
    expect(snapVertex([112, 900], axes, [], 6).guides[0]).toMatchObject({ axis: "x", position: 107.734 });
    expect(snapVertex([114, 900], axes, [], 6).point).toEqual([114, 900]);
    expect(right.id).toBe("panel-2");
  });

  it("snap onto a slanted line, slide along it to an axis line, and meet a second slanted line", () => {
    const slanted = slantedSnapLines(
      [
        {
          id: "s",
          points: [
            [0, 0],
            [400, 400],
            [0, 400],
          ],
        },
      ],
      null,
      0,
      null,
    );
    expect(slanted).toHaveLength(1);
    const none = { x: [], y: [] };
    // Near the diagonal: projected onto it.
    const onLine = snapVertex([103, 99], none, slanted, 6);
    expect(onLine.point.map((v) => Number(v.toFixed(6)))).toEqual([101, 101]);
    expect(onLine.guides[0].axis).toBe("line");
    // An x line at 104 lies within reach along the line: the point slides there.
    const slid = snapVertex([103, 99], { x: [{ position: 104, min: 0, max: 500 }], y: [] }, slanted, 6);
    expect(slid.point.map((v) => Number(v.toFixed(6)))).toEqual([104, 104]);
    expect(slid.guides.map((g) => g.axis)).toEqual(["line", "x"]);
    // A crossing line: the crossing wins.
    const both = slantedSnapLines(
      [
        {
          id: "s",
          points: [
            [0, 0],
            [400, 400],
            [0, 400],
          ],
        },
        {
          id: "t",
          points: [
            [0, 200],
            [200, 0],
            [200, 200],
          ],
        },
      ],
      null,
      0,
      null,
    );
    expect(snapVertex([102, 97], none, both, 6).point.map((v) => Number(v.toFixed(6)))).toEqual([100, 100]);
  });

  it("offer the line through the dragged vertex's neighbours and the edges beyond as extensions", () => {
    const shape: [number, number][] = [
      [0, 0],
      [100, 20],
      [200, 100],
      [150, 300],
      [10, 200],
    ];
    const lines = slantedSnapLines([], null, 0, { points: shape, index: 2 });
    expect(lines.map((line) => line.kind)).toEqual(["extension", "extension", "extension"]);
  });

  it("move only along one of the two edges with Shift", () => {
    expect(constrainToAdjacentEdge(square, 1, [130, 90])).toEqual([130, 100]);
    expect(constrainToAdjacentEdge(square, 1, [95, 150])).toEqual([100, 150]);
  });
});

describe("edge drags", () => {
  const [top, bottom] = panels("2koma-03");
  const axes = panelSnapLines(
    [{ id: "panel-2", points: bottom.points }],
    B5,
    "panel-1",
    GUTTER,
    Object.values(printRects("B5", B5)),
  );
  // panel-1's bottom edge runs right to left at y 731.3245; its normal [-dy, dx] / length points down.
  const normal: [number, number] = [0, 1];

  it.each([
    ["near panel-2's top edge", 24, 759.6755, undefined],
    ["near its starting place: the line one gutter above panel-2", 3, 731.3245, "gutter"],
  ])("snap %s", (_name, travel, y, kind) => {
    const snap = snapEdgeTravel(top.points, 3, normal, travel, axes, [], 6);
    expect(731.3245 + snap.travel).toBeCloseTo(y, 3);
    expect([snap.guides[0].axis, snap.guides[0].kind]).toEqual(["y", kind]);
  });

  it("snap a slanted edge to a parallel slanted line", () => {
    const [upper, lower] = panels("2koma-06");
    const slanted = slantedSnapLines([{ id: lower.id, points: lower.points }], upper.id, GUTTER, null);
    const n0 = upper.points[3];
    const n1 = upper.points[0];
    const length = Math.hypot(n1[0] - n0[0], n1[1] - n0[1]);
    const edgeNormal: [number, number] = [-(n1[1] - n0[1]) / length, (n1[0] - n0[0]) / length];
    const snap = snapEdgeTravel(upper.points, 3, edgeNormal, 2, { x: [], y: [] }, slanted, 6);
    expect(snap.guides[0]).toMatchObject({ axis: "line", kind: "gutter" });
  });

  it("is limited to the canvas", () => {
    expect(moveEdge(top.points, 1, [0, -1], 500, B5)![1][1]).toBe(0);
  });
});

describe("gutter drags", () => {
  it("move both edges of 2koma-01's gutter by 100 pixels and keep its width", () => {
    const [a, b] = panels("2koma-01");
    const [gutter] = detectGutters(panels("2koma-01"));
    const moved = moveGutter(a.points, gutter.a.edgeIndex, b.points, gutter.b.edgeIndex, gutter.normal, 100, B5)!;
    expect(moved.a[0][1]).toBeCloseTo(831.3245, 4);
    expect(moved.b[0][1]).toBeCloseTo(859.6755, 4);
    expect(moved.b[0][1] - moved.a[0][1]).toBeCloseTo(28.351, 4);
  });
});
