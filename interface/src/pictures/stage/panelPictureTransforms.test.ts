import { describe, expect, it } from "vitest";
import type { Panel } from "../../document/schema";
import { buildSnapLines } from "../../editor/stage/snapping";
import {
  croppedPicture,
  pictureCropStart,
  pictureStretchStart,
  proposedPictureFactor,
  rotatedPicture,
  scaledPicture,
  stretchedPicture,
  wheelScaledPicture,
} from "./panelPictureTransforms";

type PictureOf = Panel & { imageWidth: number; imageHeight: number };

// A 400 × 300 picture at (100, 200) in a panel covering the page's top left 1000 × 1000.
const picture = (over: Partial<Panel> = {}): PictureOf => ({
  id: "panel-1",
  points: [
    [0, 0],
    [1000, 0],
    [1000, 1000],
    [0, 1000],
  ],
  imageFile: "pages/p/panels/panel-1.png",
  imageWidth: 400,
  imageHeight: 300,
  offsetX: 100,
  offsetY: 200,
  scale: 1,
  rotation: 0,
  ...over,
});
const lines = buildSnapLines({ width: 1000, height: 1000 }, null, []);
const OFF = { lines, tolerance: 6, enabled: false };
const ON = { ...OFF, enabled: true };
const PANEL_CENTRE = { x: 500, y: 500 };
const OUTLINE = { x: 100, y: 200, width: 400, height: 300 };

describe("the scale handle", () => {
  it.each([
    {
      name: "doubles about the panel's centre, which stays put",
      ratio: 2,
      start: {},
      want: { scale: 2, offsetX: -300, offsetY: -100 },
    },
    { name: "stops at 10", ratio: 20, start: {}, want: { scale: 10, offsetX: -3500, offsetY: -2500 } },
    { name: "stops at 0.05", ratio: 0.001, start: {}, want: { scale: 0.05, offsetX: 480, offsetY: 485 } },
    {
      name: "keeps a stretched picture's proportions",
      ratio: 2,
      start: { scaleY: 1.5 },
      want: { scale: 2, scaleY: 3, offsetX: -300, offsetY: -100 },
    },
  ])("$name", ({ ratio, start, want }) => {
    const { patch } = scaledPicture(picture(start), ratio, PANEL_CENTRE, OUTLINE, OFF);
    for (const [key, value] of Object.entries(want))
      expect(patch[key as keyof typeof patch]).toBeCloseTo(value as number, 9);
  });

  it("snaps a side of the visible picture, scaled about the pivot, onto the page's edge", () => {
    // The left side at 100 lands 4 px right of the page's edge at a ratio of 1.24; 1.25 puts it on the edge.
    const { patch, guides } = scaledPicture(picture(), 1.24, PANEL_CENTRE, OUTLINE, ON);
    expect(patch.scale).toBeCloseTo(1.25, 12);
    expect(patch.offsetX).toBeCloseTo(0, 9);
    expect(guides).toEqual([expect.objectContaining({ axis: "x", position: 0 })]);
    expect(scaledPicture(picture(), 1.24, PANEL_CENTRE, OUTLINE, OFF).patch.scale).toBeCloseTo(1.24, 12);
  });
});

describe("a wheel notch", () => {
  it.each([
    { name: "up multiplies by 1.05", scale: 1, deltaY: -1, want: 1.05 },
    { name: "down by 0.95", scale: 1, deltaY: 1, want: 0.95 },
    { name: "up from 9.8 stops at 10", scale: 9.8, deltaY: -1, want: 10 },
    { name: "up from 10 changes nothing", scale: 10, deltaY: -1, want: null },
    { name: "down from 0.05 changes nothing", scale: 0.05, deltaY: 1, want: null },
    { name: "without a vertical turn changes nothing", scale: 1, deltaY: 0, want: null },
  ])("$name", ({ scale, deltaY, want }) => {
    const patch = wheelScaledPicture(picture({ scale }), deltaY, PANEL_CENTRE);
    if (want === null) expect(patch).toBeNull();
    else expect(patch?.scale).toBeCloseTo(want, 12);
  });

  it("keeps the pivot in place even when the scale is clamped", () => {
    const start = picture({ scale: 9.8, offsetX: 0, offsetY: 0 });
    const patch = wheelScaledPicture(start, -1, { x: 490, y: 98 })!;
    // The pivot's place in the picture, in picture pixels, is the same before and after.
    expect((490 - patch.offsetX!) / patch.scale!).toBeCloseTo(490 / 9.8, 9);
    expect((98 - patch.offsetY!) / patch.scale!).toBeCloseTo(98 / 9.8, 9);
  });
});

describe("the rotate handle", () => {
  const degrees = (d: number) => (d * Math.PI) / 180;
  it.each([
    { turn: 87, snap: true, want: 90 },
    { turn: 96, snap: true, want: 96 },
    { turn: 87, snap: false, want: 87 },
    { turn: 185, snap: true, want: 180 },
    { turn: 190, snap: true, want: -170 },
  ])("turned by $turn (snapping $snap) gives $want", ({ turn, snap, want }) => {
    expect(rotatedPicture(0, degrees(10), degrees(10 + turn), snap)).toBeCloseTo(want, 9);
  });
});

describe("a stretch handle", () => {
  const stretch = (
    panel: PictureOf,
    handle: "t" | "r" | "b" | "l",
    delta: { x: number; y: number },
    reference: number | null = null,
    snap = OFF,
  ) => stretchedPicture(pictureStretchStart(panel, handle, "panel", 1), delta, reference, 0, snap).patch;

  it("pulls the right side and leaves the left one where it was, writing the other axis", () => {
    expect(stretch(picture(), "r", { x: 400, y: 0 })).toEqual({ scale: 2, scaleY: 1, offsetX: 100, offsetY: 200 });
    expect(stretch(picture(), "l", { x: -200, y: 0 })).toEqual({ scale: 1.5, scaleY: 1, offsetX: -100, offsetY: 200 });
  });

  it("with Shift doubles both scales of a one-scale picture and writes no vertical scale", () => {
    const start = pictureStretchStart(picture(), "r", "panel", 1);
    const reference = proposedPictureFactor(start, { x: 400, y: 0 });
    const patch = stretchedPicture(start, { x: 400, y: 0 }, reference, 0, OFF).patch;
    expect(patch).toEqual({ scale: 2, scaleY: undefined, offsetX: 100, offsetY: 50 });
  });

  it("with Shift pressed midway keeps the ratio that held then", () => {
    // Shift went down at a horizontal scale of 1.5; the vertical 1.5 follows in proportion.
    expect(stretch(picture({ scaleY: 1.5 }), "r", { x: 400, y: 0 }, 1.5).scaleY).toBeCloseTo(2, 12);
  });

  it("on a picture turned a quarter, the right handle stretches the picture axis lying across the screen", () => {
    // At 90° the picture's vertical axis runs right to left on the page; it grows towards the handle.
    const patch = stretch(picture({ rotation: 90 }), "r", { x: 300, y: 0 });
    for (const [key, value] of Object.entries({ scale: 1, scaleY: 2, offsetX: 250, offsetY: 50 }))
      expect(patch[key as keyof typeof patch]).toBeCloseTo(value, 9);
  });

  it("snaps the visible moving side onto the page's edge, measured from the fixed side of a cropped picture", () => {
    // Uncropped, the right side lies at 500; at 996 it snaps to the page's edge at 1000.
    expect(stretch(picture(), "r", { x: 496, y: 0 }, null, ON).scale).toBeCloseTo(2.25, 12);
    // Cropped to the left half, the visible right side lies at 300 and moves 200 px per unit of scale.
    const cropped = picture({ crop: { x: 0, y: 0, width: 200, height: 300 } });
    expect(stretch(cropped, "r", { x: 1392, y: 0 }, null, ON).scale).toBeCloseTo(4.5, 12);
    expect(stretch(picture({ rotation: 30 }), "r", { x: 496, y: 0 }, null, ON).scale).toBeCloseTo(2.24, 12);
  });

  it("stays within 0.05 … 10", () => {
    expect(stretch(picture(), "r", { x: 10000, y: 0 }).scale).toBe(10);
    expect(stretch(picture(), "r", { x: -10000, y: 0 }).scale).toBe(0.05);
  });
});

describe("the crop frame of a panel's picture", () => {
  it.each([
    {
      name: "a left side dragged past the right stops 8 picture pixels before it",
      over: {},
      handle: "l" as const,
      point: { x: 900, y: 300 },
      want: { x: 392, y: 0, width: 8, height: 300 },
    },
    {
      name: "a corner moves two sides, in picture pixels at scale 2",
      over: { scale: 2 },
      handle: "br" as const,
      point: { x: 500, y: 400 },
      want: { x: 0, y: 0, width: 200, height: 100 },
    },
    {
      name: "a side of a quarter-turned picture follows the turn",
      over: { rotation: 90 },
      handle: "l" as const,
      point: { x: 300, y: 200 },
      want: { x: 50, y: 0, width: 350, height: 300 },
    },
    {
      name: "a tiny picture keeps at least its own size",
      over: { imageWidth: 5, imageHeight: 300 },
      handle: "r" as const,
      point: { x: 0, y: 300 },
      want: { x: 0, y: 0, width: 5, height: 300 },
    },
  ])("$name", ({ over, handle, point, want }) => {
    const start = pictureCropStart(picture(over), handle);
    const { crop } = croppedPicture(start, point);
    if (want.width === start.natural.width && want.height === start.natural.height) expect(crop).toBeUndefined();
    else expect(crop).toEqual(want);
  });

  it("dragged back to the whole picture, removes the crop", () => {
    const start = pictureCropStart(picture({ crop: { x: 40, y: 20, width: 360, height: 280 } }), "tl");
    expect(croppedPicture(start, { x: 50, y: 150 })).toEqual({ crop: undefined });
  });
});
