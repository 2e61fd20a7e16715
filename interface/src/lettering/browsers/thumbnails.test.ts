import { renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { useThumbnails } from "./thumbnails";

describe("the browsers' thumbnails", () => {
  it("keep the map of their first render when nothing is missing, so the grid does not render again", () => {
    const shown: ReadonlyMap<string, string>[] = [];
    renderHook(() => {
      const thumbnails = useThumbnails([]);
      shown.push(thumbnails);
      return thumbnails;
    });
    expect(shown.at(-1)).toBe(shown[0]);
  });
});
