import { describe, expect, it } from "vitest";
import { pageCanvasSize } from "../../document/paper";
import { clampZoom, fitZoom, MAX_ZOOM, MIN_ZOOM, toStagePoint, viewportSize, wheelZoom, zoomIn, zoomOut } from "./zoom";

const B5 = pageCanvasSize("B5");

describe("fitZoom", () => {
  it.each([
    ["a B5 page in 1000 × 800 fits the height", B5, { width: 1000, height: 800 }, 688 / 1491],
    ["a huge viewport never enlarges past 100 %", B5, { width: 4000, height: 4000 }, 1],
    ["a wide, low viewport fits the width", { width: 2000, height: 100 }, { width: 1112, height: 4000 }, 0.5],
    ["a tiny viewport stops at the minimum", B5, { width: 50, height: 50 }, MIN_ZOOM],
    ["a viewport smaller than the margin counts as one pixel", { width: 1, height: 1 }, { width: 0, height: 0 }, 1],
  ])("%s", (_name, canvas, viewport, expected) => {
    expect(fitZoom(canvas, viewport)).toBeCloseTo(expected, 10);
  });

  it("works on the real B5 canvas size", () => {
    expect(B5).toEqual({ width: 1066, height: 1491 });
  });
});

describe("zoom limits and steps", () => {
  it.each([
    ["out from 0.2 stops at the minimum", zoomOut, 0.2, 0.15],
    ["out from 0.15 stays", zoomOut, 0.15, 0.15],
    ["in from 2.95 stops at the maximum", zoomIn, 2.95, 3],
    ["in from 3 stays", zoomIn, 3, 3],
    ["in from the new-project zoom gives a clean value", zoomIn, 0.45, 0.55],
    ["out from a document zoom below the stage's minimum lifts it", zoomOut, 0.1, 0.15],
  ])("%s", (_name, step, from, expected) => {
    expect(step(from)).toBe(expected);
  });

  it.each([
    [-1, MIN_ZOOM],
    [99, MAX_ZOOM],
    [Number.NaN, MIN_ZOOM],
    [Number.POSITIVE_INFINITY, MIN_ZOOM],
    [0.7, 0.7],
  ])("clampZoom(%s) = %s", (input, expected) => {
    expect(clampZoom(input)).toBe(expected);
  });
});

describe("wheelZoom", () => {
  const centre = { x: 0, y: 0 };

  it("wheel up zooms in by one step and down zooms out", () => {
    expect(wheelZoom({ zoom: 1, offset: centre, deltaY: -100, fromCentre: centre })?.zoom).toBe(1.05);
    expect(wheelZoom({ zoom: 1, offset: centre, deltaY: 3, fromCentre: centre })?.zoom).toBe(0.95);
  });

  it.each([
    ["at the maximum, up", 3, -1],
    ["at the minimum, down", 0.15, 1],
    ["no vertical movement", 1, 0],
    ["a broken delta", 1, Number.NaN],
  ])("changes nothing %s", (_name, zoom, deltaY) => {
    expect(wheelZoom({ zoom, offset: { x: 5, y: 7 }, deltaY, fromCentre: { x: 100, y: 50 } })).toBeNull();
  });

  // The page point under the pointer, as the stage places it: centred on viewport centre + offset.
  const pagePointUnder = (pointer: { x: number; y: number }, zoom: number, offset: { x: number; y: number }) => ({
    x: (pointer.x - offset.x) / zoom,
    y: (pointer.y - offset.y) / zoom,
  });

  it.each([
    ["from the centre", { x: 0, y: 0 }, { x: 0, y: 0 }, 0.45, -1],
    ["over a page corner", { x: -240, y: -335 }, { x: 0, y: 0 }, 0.45, -1],
    ["panned, zooming out", { x: 310, y: -20 }, { x: 80, y: -60 }, 1.2, 1],
    ["near the maximum", { x: 12, y: 400 }, { x: -33, y: 10 }, 2.98, -1],
  ])("keeps the page point under the pointer fixed %s", (_name, pointer, offset, zoom, deltaY) => {
    const result = wheelZoom({ zoom, offset, deltaY, fromCentre: pointer });
    expect(result).not.toBeNull();
    const before = pagePointUnder(pointer, zoom, offset);
    const after = pagePointUnder(pointer, result!.zoom, result!.offset);
    expect(after.x).toBeCloseTo(before.x, 9);
    expect(after.y).toBeCloseTo(before.y, 9);
  });

  it("a run of wheel events ends exactly at the limit", () => {
    let state = { zoom: 2.5, offset: { x: 0, y: 0 } };
    for (let i = 0; i < 40; i += 1) {
      const next = wheelZoom({ ...state, deltaY: -1, fromCentre: { x: 10, y: 10 } });
      if (next) state = next;
    }
    expect(state.zoom).toBe(MAX_ZOOM);
  });
});

describe("stage coordinates", () => {
  it("maps a client point through the stage's rectangle and the zoom", () => {
    expect(toStagePoint(150, 70, { left: 50, top: 20 }, 0.5)).toEqual({ x: 200, y: 100 });
  });

  it("measures the viewport's inner size, nothing before it is laid out", () => {
    const element = document.createElement("div");
    Object.defineProperty(element, "clientWidth", { value: 900 });
    Object.defineProperty(element, "clientHeight", { value: 600 });
    expect(viewportSize(element)).toEqual({ width: 900, height: 600 });
    expect(viewportSize(null)).toBeNull();
    // Not laid out yet (hidden column, first frame): no size, so Fit does nothing.
    expect(viewportSize(document.createElement("div"))).toBeNull();
  });
});
