import { describe, expect, it } from "vitest";
import type { ImageLayer, TextLayer } from "../../document/schema";
import { localAxisVector } from "../../document/layerGeometry";
import {
  rebakeText,
  rotatedLayer,
  scaledLayer,
  scaleStartOf,
  stretchedLayer,
  type StretchStart,
} from "./layerTransforms";
import { buildSnapLines, stretchEdgeLine, type SnapContext } from "./snapping";

const NO_SNAP: SnapContext = { lines: { x: [], y: [] }, tolerance: 6, enabled: false };

const text = (over: Partial<TextLayer> = {}): TextLayer => ({
  id: "t",
  type: "text",
  name: "T",
  x: 500,
  y: 700,
  scale: 1,
  rotation: 0,
  text: "あ",
  font: "Serif",
  size: 64,
  fill: "#000",
  stroke: "#fff",
  strokeWidth: 6,
  orientation: "vertical",
  align: "center",
  lineJoin: "round",
  ...over,
});

const picture = (over: Partial<ImageLayer> = {}): ImageLayer => ({
  id: "p",
  type: "image",
  name: "P",
  x: 500,
  y: 700,
  scale: 1,
  rotation: 0,
  width: 200,
  height: 100,
  imageFile: "pages/p/images/p.png",
  ...over,
});

describe("scaling", () => {
  it.each([
    { name: "twice the size bakes into the font size", layer: text(), ratio: 2, size: 128, scale: 1, strokeWidth: 12 },
    {
      name: "the stroke follows, capped at 30",
      layer: text({ strokeWidth: 20 }),
      ratio: 2,
      size: 128,
      scale: 1,
      strokeWidth: 30,
    },
    {
      name: "ten times stops at size 400 and carries the rest in the scale",
      layer: text(),
      ratio: 10,
      size: 400,
      scale: 1.6,
      strokeWidth: 30,
    },
    {
      name: "a tiny scale stops at size 8",
      layer: text(),
      ratio: 0.01,
      size: 8,
      scale: (0.05 * 64) / 8,
      strokeWidth: 1,
    },
  ])("$name", ({ layer, ratio, size, scale, strokeWidth }) => {
    const { value } = scaledLayer(scaleStartOf(layer, null), ratio, layer, NO_SNAP);
    expect(value).toMatchObject({ size, strokeWidth });
    expect((value as TextLayer).scale).toBeCloseTo(scale);
  });

  it.each([
    { ratio: 1000, expected: 10 },
    { ratio: 0.0001, expected: 0.05 },
  ])("a picture's scale stays within 0.05 … 10, snapping or not (ratio $ratio)", ({ ratio, expected }) => {
    const layer = picture({ scale: 2 });
    const lines = buildSnapLines({ width: 1000, height: 1400 }, null, []);
    for (const enabled of [false, true]) {
      const { value } = scaledLayer(scaleStartOf(layer, { width: 400, height: 200 }), ratio, layer, {
        lines,
        tolerance: 6,
        enabled,
      });
      expect(value.scale).toBe(expected);
    }
  });

  it("a picture with its own vertical scale keeps its proportions", () => {
    const layer = picture({ scale: 1, scaleY: 2 });
    expect(scaledLayer(scaleStartOf(layer, null), 1.5, layer, NO_SNAP).value).toMatchObject({ scale: 1.5, scaleY: 3 });
  });

  it("the release bakes a text scale left over, and leaves scale 1 alone", () => {
    expect(rebakeText(text({ scale: 1.5 }))).toMatchObject({ size: 96, scale: 1, strokeWidth: 9 });
    const upright = text();
    expect(rebakeText(upright)).toBe(upright);
  });
});

describe("stretching", () => {
  const start = (layer: ImageLayer, side: "r" | "b"): StretchStart => {
    const axis = side === "r" ? "x" : "y";
    const axisVector = localAxisVector(layer.rotation, axis);
    const size = axis === "x" ? layer.width : layer.height;
    return {
      axis,
      direction: 1,
      axisVector,
      centre: { x: layer.x, y: layer.y },
      size,
      zoom: 1,
      startFactor: axis === "x" ? layer.scale : (layer.scaleY ?? layer.scale),
      scale: layer.scale,
      scaleY: layer.scaleY,
      edge: stretchEdgeLine({ x: layer.x, y: layer.y }, axisVector, 1, size, size, layer.scale),
    };
  };

  it("the right edge grows, the left edge stays and the picture gets scaleY = its old scale", () => {
    const layer = picture();
    const { value } = stretchedLayer(
      start(layer, "r"),
      { screenDelta: { x: 100, y: 0 }, pointerAcross: 0, reference: null },
      layer,
      NO_SNAP,
    );
    expect(value).toMatchObject({ scale: 1.5, scaleY: 1, x: 550, y: 700 });
    // Left edge: 550 − 200 × 1.5 / 2 = 400, as before (500 − 100).
    expect(value.x - (200 * value.scale) / 2).toBe(400);
  });

  it("with Shift a picture without its own vertical scale stays uniform", () => {
    const layer = picture();
    const { value } = stretchedLayer(
      start(layer, "r"),
      { screenDelta: { x: 200, y: 0 }, pointerAcross: 0, reference: 1 },
      layer,
      NO_SNAP,
    );
    expect(value.scale).toBe(2);
    expect(value.scaleY).toBeUndefined();
  });

  it("with Shift pressed midway the other axis follows in proportion from that moment", () => {
    const layer = picture({ scaleY: 2 });
    // Shift went down at factor 1.5; the drag reaches 3, twice that.
    const { value } = stretchedLayer(
      start(layer, "r"),
      { screenDelta: { x: 400, y: 0 }, pointerAcross: 0, reference: 1.5 },
      layer,
      NO_SNAP,
    );
    expect(value).toMatchObject({ scale: 3, scaleY: 4 });
  });

  it("a picture rotated by 30 degrees stretches but does not snap", () => {
    const layer = picture({ rotation: 30 });
    const s = start(layer, "r");
    expect(s.edge).toBeNull();
    const lines = buildSnapLines({ width: 1000, height: 1400 }, null, []);
    const { value, guides } = stretchedLayer(
      s,
      { screenDelta: { x: 100, y: 0 }, pointerAcross: 0, reference: null },
      layer,
      { lines, tolerance: 600, enabled: true },
    );
    expect(guides).toEqual([]);
    expect(value.scale).toBeCloseTo(1 + (100 * Math.cos(Math.PI / 6)) / 200);
  });
});

describe("rotating", () => {
  const deg = (d: number) => (d * Math.PI) / 180;
  it.each([
    { to: 93, snap: true, expected: 90 },
    { to: 96, snap: true, expected: 96 },
    { to: 93, snap: false, expected: 93 },
    { to: 185, snap: true, expected: 180 },
    { to: 190, snap: true, expected: -170 },
  ])("to $to degrees (snapping $snap) gives $expected", ({ to, snap, expected }) => {
    expect(rotatedLayer(text(), 0, 0, deg(to), snap).rotation).toBeCloseTo(expected);
  });
});
