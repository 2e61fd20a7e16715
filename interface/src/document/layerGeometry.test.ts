import { describe, expect, it } from "vitest";
import type { ImageLayer, TextLayer } from "./schema";
import {
  applyCropDrag,
  axisScale,
  clampCrop,
  cropCenter,
  cropDragStart,
  cropViewCenter,
  cssScale,
  dominantScreenAxis,
  effectiveCrop,
  layerScale,
  localAxisVector,
  normalizeRotation,
  resizeCrop,
  rotationLabel,
  showsRotationLabel,
  snapRotation,
} from "./layerGeometry";

const image = (extra: Partial<ImageLayer> = {}): ImageLayer => ({
  id: "i",
  type: "image",
  name: "Picture",
  x: 100,
  y: 100,
  scale: 1,
  rotation: 0,
  width: 40,
  height: 30,
  imageFile: "pages/p/images/i.png",
  ...extra,
});

const text = {
  id: "t",
  type: "text",
  name: "T",
  x: 0,
  y: 0,
  scale: 2,
  rotation: 0,
  text: "a",
  font: "f",
  size: 10,
  fill: "#fff",
  stroke: "#000",
  strokeWidth: 0,
  orientation: "horizontal",
  align: "start",
  lineJoin: "round",
} satisfies TextLayer;

describe("rotation", () => {
  it.each([
    [190, -170],
    [-180, 180],
    [540, 180],
    [-0, 0],
    [NaN, 0],
    [Infinity, 0],
    [360, 0],
    [-190, 170],
  ])("normalizeRotation(%d) is %d", (input, expected) => {
    expect(Object.is(normalizeRotation(input), expected)).toBe(true);
  });

  it.each([
    [93, true, 90],
    [95, true, 90],
    [96, true, 96],
    [185, true, 180],
    [-176, true, 180],
    [4, true, 0],
    [-3, true, 0],
    [93, false, 93],
    [370, false, 10],
  ])("snapRotation(%d, %s) is %d", (input, enabled, expected) => {
    expect(Object.is(snapRotation(input, enabled), expected)).toBe(true);
  });

  it.each([
    [0.4, "0°", false],
    [359.6, "0°", false],
    [-89.5, "-89°", true],
    [45.5, "46°", true],
    [0.5, "1°", true],
  ])("rotationLabel(%d) is %s", (input, label, shown) => {
    expect(rotationLabel(input)).toBe(label);
    expect(showsRotationLabel(input)).toBe(shown);
  });
});

describe("scales and axes", () => {
  it("lets text ignore a vertical scale", () => {
    expect(layerScale({ ...text, scaleY: 3 } as TextLayer)).toEqual({ x: 2, y: 2 });
    expect(layerScale(image({ scale: 2, scaleY: 3 }))).toEqual({ x: 2, y: 3 });
    expect(axisScale({ scale: 1.5 })).toEqual({ x: 1.5, y: 1.5 });
  });

  it.each([
    [{ x: 2, y: 2 }, "scale(2)"],
    [{ x: 2, y: 3 }, "scale(2, 3)"],
  ])("cssScale(%o) is %s", (pair, css) => {
    expect(cssScale(pair)).toBe(css);
  });

  it("gives the layer's own axes on the page", () => {
    const x = localAxisVector(90, "x");
    expect(x.x).toBeCloseTo(0, 12);
    expect(x.y).toBeCloseTo(1, 12);
    const y = localAxisVector(90, "y");
    expect(y.x).toBeCloseTo(-1, 12);
    expect(y.y).toBeCloseTo(0, 12);
  });

  it.each([
    [0, "x", "x"],
    [44, "x", "x"],
    [45, "y", "y"],
    [46, "x", "y"],
    [90, "y", "x"],
    [180, "y", "y"],
  ] as const)("dominantScreenAxis(%d, %s) is %s", (rotation, axis, expected) => {
    expect(dominantScreenAxis(rotation, axis)).toBe(expected);
  });
});

describe("crop", () => {
  const artwork = { width: 40, height: 30 };

  it.each([
    [undefined, { x: 0, y: 0, width: 40, height: 30 }],
    [
      { x: -10, y: -10, width: 50, height: 50 },
      { x: 0, y: 0, width: 40, height: 30 },
    ],
    [
      { x: 10, y: 5, width: 0, height: 10 },
      { x: 0, y: 0, width: 40, height: 30 },
    ],
    [
      { x: 50, y: 5, width: 10, height: 10 },
      { x: 0, y: 0, width: 40, height: 30 },
    ],
    [
      { x: 30, y: 20, width: 50, height: 50 },
      { x: 30, y: 20, width: 10, height: 10 },
    ],
  ])("clampCrop(%o) is %o", (crop, expected) => {
    expect(clampCrop(crop, artwork)).toEqual(expected);
  });

  it("counts a crop that covers everything as none", () => {
    expect(effectiveCrop(image({ crop: { x: -10, y: -10, width: 50, height: 50 } }))).toBeUndefined();
    expect(effectiveCrop(image({ crop: { x: 0, y: 0, width: 40 - 1e-7, height: 30 } }))).toBeUndefined();
    expect(effectiveCrop(image({ crop: { x: 0, y: 0, width: 20, height: 30 } }))).toEqual({
      x: 0,
      y: 0,
      width: 20,
      height: 30,
    });
    expect(effectiveCrop(text)).toBeUndefined();
    expect(cropCenter(image())).toEqual({ x: 20, y: 15 });
    expect(cropCenter(image({ crop: { x: 10, y: 10, width: 10, height: 10 } }))).toEqual({ x: 15, y: 15 });
  });

  it.each([
    ["l", 99, 0, { x: 92, y: 0, width: 8, height: 100 }],
    ["l", -5, 0, { x: 0, y: 0, width: 100, height: 100 }],
    ["tl", 10, 20, { x: 10, y: 20, width: 90, height: 80 }],
    ["br", 50, 500, { x: 0, y: 0, width: 50, height: 200 }],
    ["b", 50, 3, { x: 0, y: 0, width: 100, height: 8 }],
    ["r", 1, 1, { x: 0, y: 0, width: 8, height: 100 }],
  ] as const)("resizeCrop with %s to (%d, %d)", (handle, u, v, expected) => {
    expect(resizeCrop({ x: 0, y: 0, width: 100, height: 100 }, handle, u, v, { width: 100, height: 200 })).toEqual(
      expected,
    );
  });

  it("keeps the minimum side within a narrow artwork", () => {
    expect(resizeCrop({ x: 0, y: 0, width: 5, height: 5 }, "l", 4, 0, { width: 5, height: 5 })).toEqual({
      x: 0,
      y: 0,
      width: 5,
      height: 5,
    });
  });

  it("keeps the artwork in place while a rotated crop is dragged", () => {
    const layer = image({ rotation: 30, scale: 2, scaleY: 1.5, x: 200, y: 150 });
    const viewBefore = cropViewCenter(layer);
    const drag = cropDragStart(layer, "tl", 1);
    // Drag the top-left handle to the artwork point (10, 6).
    const target = { x: 10 * 2, y: 6 * 1.5 };
    const cos = Math.cos(Math.PI / 6);
    const sin = Math.sin(Math.PI / 6);
    const point = {
      x: drag.origin.x + cos * target.x - sin * target.y,
      y: drag.origin.y + sin * target.x + cos * target.y,
    };
    const cropped = applyCropDrag(layer, drag, point);
    expect(cropped.crop!.x).toBeCloseTo(10, 9);
    expect(cropped.crop!.y).toBeCloseTo(6, 9);
    expect(cropped.crop!.width).toBeCloseTo(30, 9);
    expect(cropped.crop!.height).toBeCloseTo(24, 9);
    const viewAfter = cropViewCenter(cropped);
    expect(viewAfter.x).toBeCloseTo(viewBefore.x, 9);
    expect(viewAfter.y).toBeCloseTo(viewBefore.y, 9);

    const back = applyCropDrag(cropped, cropDragStart(cropped, "tl", 1), drag.origin);
    expect(back).not.toHaveProperty("crop");
    expect(back.x).toBeCloseTo(200, 9);
    expect(back.y).toBeCloseTo(150, 9);
  });
});
