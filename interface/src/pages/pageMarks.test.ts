import { describe, expect, it } from "vitest";
import { polygonClipPath } from "../panels/templates/templates";
import { coverMarks } from "./pageMarks";

describe("cover marks", () => {
  it.each([
    // index, count, hasCover, hasBackCover, cover, backCover
    [0, 1, true, true, true, false],
    [0, 1, false, true, false, true],
    [0, 1, false, false, false, false],
    [0, 3, true, true, true, false],
    [2, 3, true, true, false, true],
    [2, 3, true, false, false, false],
    [1, 3, true, true, false, false],
    [0, 3, false, true, false, false],
  ])("page %i of %i, cover %s, back cover %s", (index, count, hasCover, hasBackCover, cover, backCover) => {
    expect(coverMarks(index, count, hasCover, hasBackCover)).toEqual({ cover, backCover });
  });
});

describe("polygon clip path", () => {
  it("lists every point scaled by the zoom", () => {
    expect(
      polygonClipPath(
        [
          [0, 0],
          [100, 0],
          [50, 80.5],
        ],
        0.5,
      ),
    ).toBe("polygon(0px 0px, 50px 0px, 25px 40.25px)");
  });
});
