import { describe, expect, it } from "vitest";
import { zoomIn } from "../stage/zoom";
import { viewportSize } from "../stage/zoom";
import { zoomPercent } from "./zoom";

describe("the shown zoom", () => {
  it("is a whole percentage", () => {
    expect(zoomPercent(0.45)).toBe("45%");
    expect(zoomPercent(0.4614)).toBe("46%");
    expect(zoomPercent(zoomIn(0.45))).toBe("55%");
    expect(zoomPercent(0.15)).toBe("15%");
    expect(zoomPercent(3)).toBe("300%");
  });
});

describe("viewportSize", () => {
  it("has no size before layout", () => {
    const viewport = document.createElement("div");
    expect(viewportSize(null)).toBeNull();
    expect(viewportSize(viewport)).toBeNull();
    Object.defineProperty(viewport, "clientWidth", { value: 900 });
    Object.defineProperty(viewport, "clientHeight", { value: 700 });
    expect(viewportSize(viewport)).toEqual({ width: 900, height: 700 });
  });
});
