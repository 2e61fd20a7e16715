import { cleanup, render } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { DEFAULT_TEXT_FORM, type TextLook } from "./textConstants";
import { TextLayerView, displayText } from "./TextLayerView";

// jsdom lays nothing out: give every box a size and the baseline marker an offset.
const BOX = { width: 300, height: 140 };
const BASELINE = 55;
const saved = new Map<string, PropertyDescriptor | undefined>();
function stub(name: string, get: (this: HTMLElement) => unknown) {
  saved.set(name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name));
  Object.defineProperty(HTMLElement.prototype, name, { configurable: true, get });
}
beforeAll(() => {
  stub("clientWidth", () => BOX.width);
  stub("clientHeight", () => BOX.height);
  stub("offsetTop", function () {
    return this.classList.contains("tvk-layer-text-baseline") ? BASELINE : 0;
  });
});
afterAll(() => {
  for (const [name, descriptor] of saved) {
    if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
    else delete (HTMLElement.prototype as unknown as Record<string, unknown>)[name];
  }
});
afterEach(cleanup);

const look = (changes: Partial<TextLook> = {}): TextLook => ({
  ...DEFAULT_TEXT_FORM,
  text: "ゴゴ\r\nドン\rA\nB",
  size: 40,
  ...changes,
});

function renderView(changes: Partial<TextLook> = {}) {
  const { container } = render(<TextLayerView form={look(changes)} />);
  const span = container.querySelector<HTMLElement>(".tvk-layer-text")!;
  return { container, span, stroke: container.querySelector("svg.tvk-layer-text-stroke") };
}

describe("TextLayerView", () => {
  it("styles the text box from the form: the family quoted and followed by the default font, Japanese whatever the page's language", () => {
    const { span } = renderView({ font: "Yu Gothic", align: "end" });
    const fill = span.querySelector<HTMLElement>(".tvk-layer-text-fill")!;
    expect(span.style.fontFamily).toBe('"Yu Gothic", "Noto Sans CJK JP"');
    expect(span.lang).toBe("ja");
    expect(span.style.fontSize).toBe("40px");
    expect(span.style.lineHeight).toBe("1.05");
    expect(span.style.whiteSpace).toBe("pre");
    expect(fill.style.writingMode).toBe("horizontal-tb");
    expect(fill.style.textAlign).toBe("end");
    expect(span.classList.contains("is-horizontal")).toBe(true);
    // The box takes the text's measured size.
    expect([span.style.width, span.style.height]).toEqual([`${BOX.width}px`, `${BOX.height}px`]);
  });

  it("sets every character of vertical text in its own square cell, columns from the right, aligned along them", () => {
    const gradient = { type: "linear" as const, from: "#ff0000", to: "#0000ff", angle: 90 };
    const { span } = renderView({ text: "AB\nC", orientation: "vertical", align: "end", fillGradient: gradient });
    expect(span.classList.contains("is-vertical")).toBe(true);
    expect([span.style.width, span.style.height]).toEqual(["82px", "80px"]);
    const cells = [...span.querySelectorAll<HTMLElement>(".tvk-layer-text-fill .tvk-layer-text-cell")].map((cell) => [
      cell.textContent,
      cell.style.left,
      cell.style.top,
      cell.style.width,
      cell.style.height,
    ]);
    expect(cells).toEqual([
      ["A", "42px", "0px", "40px", "40px"],
      ["B", "42px", "40px", "40px", "40px"],
      ["C", "0px", "40px", "40px", "40px"],
    ]);
    // Each glyph, in a box reaching a size beyond its cell, paints its part of the one gradient over the whole box.
    const glyphs = [...span.querySelectorAll<HTMLElement>(".tvk-layer-text-fill .tvk-layer-text-glyph")];
    expect(
      glyphs.map((glyph) => [
        glyph.style.left,
        glyph.style.top,
        glyph.style.width,
        glyph.style.lineHeight,
        glyph.style.backgroundPosition,
      ]),
    ).toEqual([
      ["-40px", "-40px", "120px", "40px", "-2px 40px"],
      ["-40px", "-40px", "120px", "40px", "-2px 0px"],
      ["-40px", "-40px", "120px", "40px", "40px 0px"],
    ]);
    const first = glyphs[0];
    expect(first.style.backgroundImage).toBe("linear-gradient(90deg, #ff0000, #0000ff)");
    expect(first.style.backgroundSize).toBe("82px 80px");
  });

  it("shows one line per break of any kind, and keeps a last empty line", () => {
    const { container } = renderView();
    expect(container.querySelector(".tvk-layer-text-fill")!.textContent).toBe("ゴゴ\nドン\nA\nB");
    expect(displayText("a\r\n")).toBe("a\n\u200b");
    expect(displayText("")).toBe("");
  });

  it("fills with a colour, or with a gradient clipped to the glyphs", () => {
    const solid = renderView({ fill: "#123456" }).container.querySelector<HTMLElement>(".tvk-layer-text-fill")!;
    expect(solid.style.color).toBe("rgb(18, 52, 86)");
    cleanup();
    const gradient = renderView({
      fillGradient: { type: "linear", from: "#ff0000", to: "#0000ff", angle: 135 },
    }).container.querySelector<HTMLElement>(".tvk-layer-text-fill")!;
    expect(gradient.style.backgroundImage).toBe("linear-gradient(135deg, #ff0000, #0000ff)");
    expect(gradient.style.color).toBe("transparent");
  });

  it("draws no outline with an outline width of 0", () => {
    expect(renderView({ strokeWidth: 0 }).stroke).toBeNull();
  });

  it.each([
    ["start", 0, "start"],
    ["center", BOX.width / 2, "middle"],
    ["end", BOX.width, "end"],
  ] as const)("places horizontal outline lines at the %s anchor under the baselines", (align, x, anchor) => {
    const { stroke } = renderView({ align, strokeWidth: 5, lineJoin: "miter" });
    expect(stroke!.getAttribute("viewBox")).toBe(`0 0 ${BOX.width} ${BOX.height}`);
    const text = stroke!.querySelector("text")!;
    expect(text.style.strokeWidth).toBe("10");
    expect(text.style.strokeLinejoin).toBe("miter");
    const lines = [...text.querySelectorAll("tspan")].map((tspan) => ({
      text: tspan.textContent,
      x: Number(tspan.getAttribute("x")),
      y: Number(tspan.getAttribute("y")),
      anchor: tspan.getAttribute("text-anchor"),
    }));
    expect(lines).toEqual(
      ["ゴゴ", "ドン", "A", "B"].map((line, i) => ({ text: line, x, y: BASELINE + 40 * 1.05 * i, anchor })),
    );
  });

  it("outlines vertical text with a stroked copy of the fill's cells", () => {
    const { stroke, span } = renderView({ orientation: "vertical", strokeWidth: 6, stroke: "#171717" });
    const copy = stroke!.querySelector<HTMLElement>("foreignObject .tvk-layer-text-stroke-copy")!;
    const places = (root: Element) =>
      [...root.querySelectorAll<HTMLElement>(".tvk-layer-text-cell")].map((cell) => [
        cell.textContent,
        cell.style.left,
        cell.style.top,
      ]);
    expect(places(copy)).toEqual(places(span.querySelector(".tvk-layer-text-fill")!));
    expect(places(copy)).toHaveLength(6);
    for (const key of ["fontFamily", "fontSize", "lineHeight", "whiteSpace"] as const)
      expect(copy.style[key]).toBe(span.style[key]);
    expect(copy.lang).toBe("ja");
    expect(copy.style.getPropertyValue("-webkit-text-stroke") || copy.style.cssText).toContain("12px");
  });
});
