import { describe, expect, it } from "vitest";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import {
  defaultBubbleTail,
  insetTailBase,
  moveTailPoint,
  setTailShape,
  straightenTailSide,
  tailBounds,
  tailControls,
  tailFillPath,
  tailOutlinePath,
  tailPointFromPointer,
  thoughtEllipses,
  THOUGHT_ELLIPSE_RATIO,
} from "./tailGeometry";

function bubble(extra: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id: "b",
    type: "image",
    name: "Bubble",
    x: 500,
    y: 400,
    scale: 1,
    rotation: 0,
    svgSource: "p/a",
    width: 300,
    height: 200,
    ...extra,
  };
}

const bent: BubbleTail = {
  baseStart: { x: 100, y: 100 },
  tip: { x: 200, y: 300 },
  baseEnd: { x: 160, y: 100 },
  shape: "triangle",
  curveStart: { x: 140, y: 210 },
  curveEnd: { x: 190, y: 190 },
};

/** A thought tail along the x axis: a base `base` long, the tip `axis` away from its midpoint. */
const thought = (base: number, axis: number): BubbleTail => ({
  baseStart: { x: 0, y: -base / 2 },
  baseEnd: { x: 0, y: base / 2 },
  tip: { x: axis, y: 0 },
  shape: "thought",
});

describe("the default tail", () => {
  it("hangs below a 300 x 200 bubble, right of centre", () => {
    expect(defaultBubbleTail(bubble())).toEqual({
      baseStart: { x: 114, y: 156 },
      tip: { x: 216, y: 236 },
      baseEnd: { x: 186, y: 156 },
      shape: "triangle",
    });
  });

  it("follows the crop and takes the asked shape", () => {
    const tail = defaultBubbleTail(bubble({ crop: { x: 100, y: 50, width: 100, height: 100 } }), "thought");
    expect(tail.baseStart.x).toBeCloseTo(138);
    expect(tail.baseStart.y).toBeCloseTo(128);
    expect(tail.tip.x).toBeCloseTo(172);
    expect(tail.tip.y).toBeCloseTo(168);
    expect(tail.shape).toBe("thought");
  });
});

describe("triangle geometry", () => {
  it("uses the stored curve points, the midpoints without them, and carries them with an inset base", () => {
    expect(tailControls(bent)).toEqual({ nearControl: bent.curveStart, farControl: bent.curveEnd });
    const { curveStart: _s, curveEnd: _e, ...straight } = bent;
    expect(tailControls(straight)).toEqual({ nearControl: { x: 150, y: 200 }, farControl: { x: 180, y: 200 } });
    // The drawn base moved by (10, 20): the near control keeps its offset from the drawn midpoint.
    const drawn = { baseStart: { x: 110, y: 120 }, baseEnd: bent.baseEnd };
    expect(tailControls(bent, drawn).nearControl).toEqual({ x: 145, y: 220 });
  });

  it("insets each base point towards the tip by at most a third of its distance", () => {
    const tail: BubbleTail = {
      baseStart: { x: 0, y: 0 },
      tip: { x: 0, y: 30 },
      baseEnd: { x: 0, y: 24 },
      shape: "triangle",
    };
    expect(insetTailBase(tail, 5)).toMatchObject({ baseStart: { x: 0, y: 5 }, baseEnd: { x: 0, y: 26 } });
    expect(insetTailBase(tail, 0)).toMatchObject({ baseStart: { x: 0, y: 0 }, baseEnd: { x: 0, y: 24 } });
    expect(insetTailBase({ ...tail, baseEnd: tail.tip }, 5).baseEnd).toEqual(tail.tip);
  });

  it("writes the closed fill path and the open outline path, rounded to three decimals", () => {
    expect(tailFillPath(bent)).toBe("M 100 100 Q 140 210 200 300 Q 190 190 160 100 Z");
    const base = {
      baseStart: { x: 0, y: 0 },
      tip: { x: 3, y: 9 },
      baseEnd: { x: 1 / 3, y: 0 },
      shape: "triangle" as const,
    };
    expect(tailFillPath(base)).toBe("M 0 0 Q 1.5 4.5 3 9 Q 1.667 4.5 0.333 0 Z");
    const outline = tailOutlinePath(bent, 0);
    expect(outline).toBe("M 100 100 Q 140 210 200 300 Q 190 190 160 100");
  });

  it("has an empty but valid path when all points coincide", () => {
    const p = { x: 5, y: 5 };
    expect(tailFillPath({ baseStart: p, tip: p, baseEnd: p, shape: "triangle" })).toBe("M 5 5 Q 5 5 5 5 Q 5 5 5 5 Z");
  });
});

describe("thought ellipses", () => {
  it("fits 8 ellipses on a base 40 long and an axis 200 long, the last one ending at the tip", () => {
    const ellipses = thoughtEllipses(thought(40, 200));
    expect(ellipses).toHaveLength(8);
    expect(ellipses[0]).toMatchObject({ cx: 0, cy: 0, rx: 20, rotation: 0 });
    expect(ellipses[0].ry).toBeCloseTo(20 / THOUGHT_ELLIPSE_RATIO);
    const last = ellipses[7];
    expect(last.rx).toBeCloseTo(20 * 0.324);
    expect(last.cx + last.rx).toBeCloseTo(200);
    // Every gap is at least the smallest gap (0.15 base radii).
    for (let k = 1; k < 8; k++) {
      const gap = ellipses[k].cx - ellipses[k].rx - (ellipses[k - 1].cx + ellipses[k - 1].rx);
      expect(gap).toBeGreaterThanOrEqual(0.15 * 20 - 1e-9);
    }
  });

  it("falls back to two overlapping ellipses on a short axis, and draws nothing without an axis", () => {
    const ellipses = thoughtEllipses(thought(40, 30));
    expect(ellipses).toHaveLength(2);
    expect(ellipses[1].cx - ellipses[1].rx).toBeLessThan(ellipses[0].cx + ellipses[0].rx);
    expect(thoughtEllipses({ ...thought(40, 0) })).toEqual([]);
  });

  it("turns with the axis and draws each ellipse as two closed arcs", () => {
    const tail: BubbleTail = {
      baseStart: { x: -20, y: 0 },
      baseEnd: { x: 20, y: 0 },
      tip: { x: 0, y: 100 },
      shape: "thought",
    };
    const [first] = thoughtEllipses(tail);
    expect(first.rotation).toBe(90);
    const path = tailFillPath(tail);
    expect(path.startsWith("M 0 -20 A 20 15.564 90 0 1 0 20 A 20 15.564 90 0 1 0 -20 Z M ")).toBe(true);
    expect(tailOutlinePath(tail, 5)).toBe(path);
  });
});

describe("editing", () => {
  it("carries the curve points of the sides whose ends move", () => {
    const moved = moveTailPoint(bent, "baseStart", { x: 110, y: 100 });
    expect(moved.curveStart).toEqual({ x: 145, y: 210 });
    expect(moved.curveEnd).toEqual(bent.curveEnd);
    const tipMoved = moveTailPoint(bent, "tip", { x: 210, y: 300 });
    expect(tipMoved.curveStart).toEqual({ x: 145, y: 210 });
    expect(tipMoved.curveEnd).toEqual({ x: 195, y: 190 });
    expect(moveTailPoint(bent, "curveEnd", { x: 0, y: 0 })).toEqual({ ...bent, curveEnd: { x: 0, y: 0 } });
    const { curveStart: _s, curveEnd: _e, ...straight } = bent;
    expect(moveTailPoint(straight, "tip", { x: 1, y: 2 })).toEqual({ ...straight, tip: { x: 1, y: 2 } });
  });

  it("straightens one side only, and keeps the bends through a change of shape", () => {
    const { curveStart: _s, ...withoutStart } = bent;
    expect(straightenTailSide(bent, "curveStart")).toEqual(withoutStart);
    expect("curveStart" in straightenTailSide(bent, "curveStart")).toBe(false);
    expect(setTailShape(setTailShape(bent, "thought"), "triangle")).toEqual(bent);
  });

  it("converts a pointer to artwork pixels through zoom, rotation, scale and crop, and clamps it", () => {
    const layer = bubble({ rotation: 90, scale: 2, crop: { x: 0, y: 0, width: 100, height: 100 } });
    // The crop's centre (50, 50) sits at the layer's centre (500, 400); one artwork pixel to the
    // right is two page pixels down after the rotation.
    const stage = { left: 10, top: 20 };
    const point = tailPointFromPointer(layer, { x: 10 + 500 * 0.5, y: 20 + 420 * 0.5 }, stage, 0.5);
    expect(point.x).toBeCloseTo(60);
    expect(point.y).toBeCloseTo(50);
    expect(tailPointFromPointer(bubble(), { x: 1e6, y: -1e6 }, stage, 1)).toEqual({ x: 900, y: -400 });
  });
});

describe("bounds", () => {
  it("hold the artwork and the tail, padded by the outline width plus 2", () => {
    expect(tailBounds(bubble({ outlineWidth: 4 }))).toEqual({ x: -6, y: -6, width: 312, height: 212 });
    const withTail = bubble({ bubbleTail: defaultBubbleTail(bubble()) });
    expect(tailBounds(withTail)).toEqual({ x: -2, y: -2, width: 304, height: 240 });
    const ellipses = thoughtEllipses(thought(40, 200));
    const thoughtLayer = bubble({
      bubbleTail: {
        ...thought(40, 200),
        baseStart: { x: 150, y: 80 },
        baseEnd: { x: 150, y: 120 },
        tip: { x: 350, y: 100 },
      },
    });
    expect(tailBounds(thoughtLayer).width).toBeCloseTo(150 + ellipses[7].cx + ellipses[7].rx + 2 + 2);
  });
});
