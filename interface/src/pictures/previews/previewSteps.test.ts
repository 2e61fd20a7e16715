import { describe, expect, test } from "vitest";
import { coveredDevicePixels, previewSize, previewStep } from "./previewSteps";

describe("previewStep", () => {
  test.each([
    // covered, original, step (null: the original)
    [0, undefined, 128],
    [1, undefined, 128],
    [128, undefined, 128],
    [129, undefined, 256],
    [700, undefined, 1024],
    [2049, undefined, 4096],
    [4096, undefined, 4096],
    [4097, undefined, null],
    [300, 8000, 512],
    [300, 512, null],
    [300, 513, 512],
    [600, 1000, null],
    [100, 100, null],
  ])("covering %s px of a %s px picture takes %s", (covered, original, step) => {
    expect(previewStep(covered, original)).toBe(step);
  });
});

test("the covered size is the longer side in device pixels, rounded up", () => {
  expect(coveredDevicePixels(300.2, -120, 2)).toBe(601);
  expect(coveredDevicePixels(100, 400, 0)).toBe(400);
});

test("a preview keeps the picture's proportions", () => {
  expect(previewSize({ width: 6000, height: 8000 }, 1024)).toEqual({ width: 768, height: 1024 });
  expect(previewSize({ width: 8000, height: 10 }, 128)).toEqual({ width: 128, height: 1 });
});
