import { describe, expect, it } from "vitest";
import { fitZoom, steppedZoom, zoomPercent } from "./zoom";

describe("zoom buttons", () => {
  it.each([
    [0.45, 1, 0.55],
    [0.45, -1, 0.35],
    [0.2, -1, 0.15],
    [0.15, -1, 0.15],
    // An opened document may hold a zoom below the controls' range.
    [0.1, 1, 0.2],
    [0.1, -1, 0.15],
    [2.95, 1, 3],
    [3, 1, 3],
  ] as const)("from %d by %d gives %d", (from, direction, to) => {
    expect(steppedZoom(from, direction)).toBe(to);
  });

  it("shows whole percentages", () => {
    expect(zoomPercent(0.45)).toBe("45%");
    expect(zoomPercent(0.4614)).toBe("46%");
    expect(zoomPercent(steppedZoom(0.45, 1))).toBe("55%");
    expect(zoomPercent(3)).toBe("300%");
  });

  it("fits a page with a margin, never above 100 % nor below 15 %", () => {
    const b5 = { width: 1066, height: 1491 };
    expect(fitZoom(b5, { width: 1000, height: 800 })).toBeCloseTo(688 / 1491, 10);
    expect(fitZoom(b5, { width: 4000, height: 4000 })).toBe(1);
    expect(fitZoom(b5, { width: 50, height: 50 })).toBe(0.15);
  });
});
