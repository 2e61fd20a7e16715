import { describe, expect, it } from "vitest";
import { gutterPx } from "../templates/templates";
import { builtinTemplateById } from "../templates/builtinTemplates";
import { detectGutters, guttersDifferFrom, hasHandTunedGutters, respaceGutterPairs, type ShapedPanel } from "./gutters";

const B5 = { width: 1066, height: 1491 };
const panelsOf = (id: string): ShapedPanel[] => builtinTemplateById(id)!.panels;
const rect = (id: string, x: number, y: number, w: number, h: number): ShapedPanel => ({
  id,
  points: [
    [x, y + h],
    [x, y],
    [x + w, y],
    [x + w, y + h],
  ],
});

describe("detectGutters", () => {
  it("finds the one gutter of 2koma-01 with its edges, width, normal and segment", () => {
    const gutters = detectGutters(panelsOf("2koma-01"));
    expect(gutters).toHaveLength(1);
    const [gutter] = gutters;
    expect([gutter.a, gutter.b]).toEqual([
      { panelId: "panel-1", edgeIndex: 3 },
      { panelId: "panel-2", edgeIndex: 0 },
    ]);
    expect(gutter.width).toBeCloseTo(28.351, 3);
    expect(gutter.normal[0]).toBeCloseTo(0, 9);
    expect(gutter.normal[1]).toBeCloseTo(1, 9);
    expect(gutter.segment.flat().map((v) => Number(v.toFixed(3)))).toEqual([1066, 745.5, 0, 745.5]);
  });

  it.each([
    ["too little facing", 20, 0],
    ["enough facing", 25, 1],
  ])("%s (%i px) gives the expected gutter count", (_name, overlap, count) => {
    // A 100-wide panel above a wide one, shifted so that only `overlap` pixels face each other.
    const top = rect("panel-1", 0, 0, 100, 100);
    const bottom = rect("panel-2", 100 - overlap, 120, 400, 100);
    expect(detectGutters([top, bottom])).toHaveLength(count);
  });

  it("keeps each edge only in its narrowest pairing", () => {
    // Three tiers: the top tier's bottom edge faces both lower tiers; only the near one is a gutter.
    const gutters = detectGutters([
      rect("panel-1", 0, 0, 500, 100),
      rect("panel-2", 0, 130, 500, 100),
      rect("panel-3", 0, 260, 500, 100),
    ]);
    expect(gutters.map((g) => [g.a.panelId, g.b.panelId, Math.round(g.width)])).toEqual([
      ["panel-1", "panel-2", 30],
      ["panel-2", "panel-3", 30],
    ]);
  });

  it("tells hand-tuned gutters (over 1 px off) apart from gutters worth evening out (over 1e-6)", () => {
    const gutters = detectGutters([rect("panel-1", 0, 0, 500, 100), rect("panel-2", 0, 128.9, 500, 100)]);
    const fiveMm = gutterPx("B5", B5, 5);
    expect(fiveMm).toBeCloseTo(28.351, 3);
    expect(hasHandTunedGutters(gutters, fiveMm)).toBe(false);
    expect(guttersDifferFrom(gutters, fiveMm, 1e-6)).toBe(true);
  });
});

describe("respaceGutterPairs", () => {
  it("evens 2koma-01 out to 3 mm: both edges move 5.670 towards the middle line", () => {
    const target = gutterPx("B5", B5, 3);
    const moved = respaceGutterPairs(panelsOf("2koma-01"), target, B5)!;
    const top = moved.get("panel-1")!;
    const bottom = moved.get("panel-2")!;
    expect(top[0][1]).toBeCloseTo(731.3245 + 5.67, 2);
    expect(top[3][1]).toBeCloseTo(731.3245 + 5.67, 2);
    expect(bottom[0][1]).toBeCloseTo(759.6755 - 5.67, 2);
    expect(bottom[0][1] - top[0][1]).toBeCloseTo(17.011, 3);
    expect((bottom[0][1] + top[0][1]) / 2).toBeCloseTo(745.5, 6);
    // The other points stay.
    expect(top[1]).toEqual([0, 0]);
  });

  it.each([
    ["a target of 0", 0],
    ["a negative target", -3],
    ["the width the gutters already have", 28.351],
  ])("gives nothing for %s", (_name, target) => {
    const panels = [rect("panel-1", 0, 0, 500, 100), rect("panel-2", 0, 128.351, 500, 100)];
    expect(respaceGutterPairs(panels, target, B5)).toBeNull();
  });

  it("moves a point shared by two gutters of one direction only once", () => {
    // The top panel's bottom edge is cut in two at x 250; each half faces its own lower panel, and
    // both gutters push the shared point down.
    const top: ShapedPanel = {
      id: "panel-1",
      points: [
        [0, 100],
        [0, 0],
        [500, 0],
        [500, 100],
        [250, 100],
      ],
    };
    const left = rect("panel-2", 0, 140, 240, 100);
    const right = rect("panel-3", 260, 140, 240, 100);
    expect(detectGutters([top, left, right])).toHaveLength(3);
    const moved = respaceGutterPairs([top, left, right], 20, B5)!;
    expect(moved.get("panel-1")!.slice(3)).toEqual([
      [500, 110],
      [250, 110],
    ]);
    expect(moved.get("panel-2")![1]).toEqual([0, 130]);
  });

  it("keeps the shape of a panel that would fall under 400 square pixels", () => {
    const thin = rect("panel-1", 0, 0, 500, 0.9);
    const below = rect("panel-2", 0, 50, 500, 100);
    const moved = respaceGutterPairs([thin, below], 90, B5)!;
    expect(moved.has("panel-1")).toBe(false);
  });
});
