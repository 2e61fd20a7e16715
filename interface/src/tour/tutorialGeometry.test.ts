import { describe, expect, it } from "vitest";
import { spotlightRect, tutorialPopoverPosition } from "./tutorialGeometry";

const WINDOW = { width: 1280, height: 800 };
const box = (left: number, top: number, right: number, bottom: number) => ({ left, top, right, bottom });

describe("spotlightRect", () => {
  it.each([
    ["inside the window", box(100, 100, 300, 200), box(92, 92, 308, 208)],
    ["at the window's edges", box(0, 0, 1280, 800), box(0, 0, 1280, 800)],
    ["partly outside", box(-50, 790, 40, 900), box(0, 782, 48, 800)],
    ["wholly outside", box(1400, 900, 1500, 1000), box(1280, 800, 1280, 800)],
  ])("grows an element %s by 8 and keeps it in the window", (_, element, expected) => {
    expect(spotlightRect(element, WINDOW)).toEqual(expected);
  });
});

describe("tutorialPopoverPosition", () => {
  it.each([
    ["right of a spot with room there", box(20, 100, 300, 400), WINDOW, { left: 318, top: 100 }],
    ["left of a spot near the right edge", box(1000, 100, 1270, 400), WINDOW, { left: 622, top: 100 }],
    ["below a spot as wide as the window", box(0, 0, 1280, 80), WINDOW, { left: 460, top: 98 }],
    ["above a spot at the bottom", box(0, 600, 1280, 800), WINDOW, { left: 460, top: 322 }],
    [
      "in the bottom right corner for a spot that fills the window",
      box(0, 0, 1280, 800),
      WINDOW,
      { left: 904, top: 524 },
    ],
    [
      "kept inside the window when placed beside a spot near the bottom",
      box(20, 700, 300, 760),
      WINDOW,
      { left: 318, top: 524 },
    ],
    [
      "kept off the left and top edges in a window too small for it",
      box(0, 0, 300, 200),
      { width: 300, height: 200 },
      { left: 16, top: 16 },
    ],
  ])("goes %s", (_, rect, viewport, expected) => {
    expect(tutorialPopoverPosition(rect, viewport)).toEqual(expected);
  });
});
