import { describe, expect, it } from "vitest";
import type { Panel } from "../../../document/schema";
import { buildSnapLines } from "../snapping";
import { movedPicture, pictureOutlineBounds } from "./panelPictureStates";

const panel = (over: Partial<Panel> = {}): Panel => ({
  id: "panel-1",
  points: [[0, 0], [1000, 0], [1000, 1400], [0, 1400]],
  imageFile: "pages/p/panels/panel-1.png",
  imageWidth: 400,
  imageHeight: 200,
  offsetX: 100,
  offsetY: 300,
  scale: 1,
  rotation: 0,
  ...over,
});

describe("the visible picture's box", () => {
  it.each([
    { name: "the whole picture", over: {}, box: { x: 100, y: 300, width: 400, height: 200 } },
    { name: "a crop at scale 2 shows only its part", over: { scale: 2, crop: { x: 100, y: 50, width: 100, height: 100 } }, box: { x: 300, y: 400, width: 200, height: 200 } },
    { name: "a quarter turn about the picture's centre", over: { rotation: 90 }, box: { x: 200, y: 200, width: 200, height: 400 } },
  ])("$name", ({ over, box }) => {
    const bounds = pictureOutlineBounds(panel(over))!;
    for (const key of ["x", "y", "width", "height"] as const) expect(bounds[key]).toBeCloseTo(box[key]);
  });

  it("a panel without a picture size has none", () => {
    expect(pictureOutlineBounds(panel({ imageWidth: undefined }))).toBeNull();
  });
});

describe("panning a picture", () => {
  const lines = buildSnapLines({ width: 1000, height: 1400 }, null, []);
  const start = { offsetX: 100, offsetY: 300 };
  const bounds = { x: 100, y: 300, width: 400, height: 200 };
  it("follows the pointer, and its visible box snaps to the page's edge unless snapping is off", () => {
    expect(movedPicture(start, bounds, { x: 40, y: 10 }, lines, 6, true).patch).toEqual({ offsetX: 140, offsetY: 310 });
    // The left side would land 4 px right of the page's edge.
    expect(movedPicture(start, bounds, { x: -96, y: 0 }, lines, 6, true).patch).toEqual({ offsetX: 0, offsetY: 300 });
    expect(movedPicture(start, bounds, { x: -96, y: 0 }, lines, 6, false).patch).toEqual({ offsetX: 4, offsetY: 300 });
  });
});
