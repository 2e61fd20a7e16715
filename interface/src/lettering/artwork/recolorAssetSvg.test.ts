import { describe, expect, it } from "vitest";
import { assetSilhouetteMask, outlinePadding, recolorAssetSvg } from "./recolorAssetSvg";

const PREFIX = "data:image/svg+xml;charset=utf-8,";
const SHAPES = "path,rect,circle,ellipse,polygon,polyline";
const prefixed = (prefix: string) =>
  SHAPES.split(",")
    .map((shape) => `${prefix} ${shape}`)
    .join(",");

/** The picture behind a data URL, parsed back for inspection. */
function picture(src: string): Element {
  expect(src.startsWith(PREFIX)).toBe(true);
  return new DOMParser().parseFromString(decodeURIComponent(src.slice(PREFIX.length)), "image/svg+xml").documentElement;
}

const styleOf = (root: Element) => root.querySelector(":scope > style:last-child")?.textContent;
const childNames = (element: Element) => Array.from(element.children, (child) => child.localName);

const ARTWORK =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">' +
  '<title>drop</title><defs><clipPath id="c"><rect width="1" height="1"/></clipPath></defs>' +
  '<g id="shape"><path id="p" d="M0 0L100 0L100 50Z" fill="#123456"/></g><text>ゴ</text></svg>';

describe("outlinePadding", () => {
  it.each([
    [0, 0],
    [6, 5],
    [10, 7],
    [0.5, 2.25],
  ])("width %d pads %d on each side", (width, pad) => expect(outlinePadding(width)).toBe(pad));
});

describe("recolorAssetSvg", () => {
  it.each([
    ["no view box", "", 6, "-5 -5 310 160", 310, 160],
    ["commas and runs of spaces", ' viewBox=" 10,20   100 , 50 "', 4, "6 16 108 58", 108, 58],
    ["zero size", ' viewBox="-3 0 0 0"', 0, "-3 0 300 150", 300, 150],
    ["unreadable numbers", ' viewBox="a b c d"', 2, "-3 -3 306 156", 306, 156],
  ])("pads the view box by the outline: %s", (_, attribute, outlineWidth, viewBox, width, height) => {
    const result = recolorAssetSvg(
      `<svg xmlns="http://www.w3.org/2000/svg"${attribute}><path d="M0 0"/></svg>`,
      "#000000",
      "#ffffff",
      outlineWidth,
    );
    const root = picture(result.src);
    expect(result).toMatchObject({ width, height });
    expect(root.getAttribute("viewBox")).toBe(viewBox);
    expect(root.getAttribute("width")).toBe(String(width));
    expect(root.getAttribute("height")).toBe(String(height));
    expect(root.getAttribute("overflow")).toBe("visible");
  });

  it("with outline width 0 repaints the bare shapes in one rule: no groups, mask or copies", () => {
    const root = picture(recolorAssetSvg(ARTWORK, "#ff0000", "#00ff00", 0, undefined, 0.5).src);
    expect(root.querySelector(".tvk-fill, .tvk-outline, mask")).toBeNull();
    expect(root.querySelectorAll("path")).toHaveLength(1);
    expect(childNames(root)).toEqual(["title", "defs", "g", "text", "style"]);
    expect(styleOf(root)).toBe(`${SHAPES}{fill:#ff0000 !important;stroke:none !important;fill-opacity:0.5 !important}`);
  });

  it("with an outline lays an id-free copy of the drawing under the fill group, leaving defs and title outside", () => {
    const root = picture(recolorAssetSvg(ARTWORK, "#ff0000", "#0000ff", 6).src);
    expect(childNames(root)).toEqual(["title", "defs", "g", "g", "style"]);
    const [outline, fill] = Array.from(root.querySelectorAll(":scope > g"));
    expect(outline.getAttribute("class")).toBe("tvk-outline");
    expect(fill.getAttribute("class")).toBe("tvk-fill");
    expect(childNames(fill)).toEqual(["g", "text"]);
    expect(fill.querySelector("#shape > #p")).not.toBeNull();
    expect(outline.querySelectorAll("[id]")).toHaveLength(0);
    expect(outline.querySelector("g > path")?.getAttribute("d")).toBe("M0 0L100 0L100 50Z");
    expect(outline.hasAttribute("mask")).toBe(false);
    expect(root.querySelector("mask")).toBeNull();
    expect(styleOf(root)).toBe(
      `${prefixed(".tvk-outline")}{fill:none !important;stroke:#0000ff !important;stroke-width:6 !important;` +
        "stroke-linejoin:round !important;stroke-linecap:round !important}" +
        `${prefixed(".tvk-fill")}{fill:#ff0000 !important;stroke:none !important}`,
    );
  });

  it("with a fill opacity and an outline knocks the outline out of the silhouette", () => {
    const root = picture(recolorAssetSvg(ARTWORK, "#ff0000", "#0000ff", 6, undefined, 0.4).src);
    const mask = root.querySelector(":scope > mask");
    expect(mask?.getAttribute("id")).toBe("tvk-fill-knockout");
    expect(mask?.getAttribute("maskUnits")).toBe("userSpaceOnUse");
    expect([
      mask?.getAttribute("x"),
      mask?.getAttribute("y"),
      mask?.getAttribute("width"),
      mask?.getAttribute("height"),
    ]).toEqual(["-5", "-5", "110", "60"]);
    const [ground, silhouette] = Array.from(mask!.children);
    expect(ground.localName).toBe("rect");
    expect(ground.getAttribute("fill")).toBe("#ffffff");
    expect(silhouette.getAttribute("class")).toBe("tvk-knockout");
    expect(silhouette.querySelectorAll("[id]")).toHaveLength(0);
    expect(silhouette.querySelector("path")).not.toBeNull();
    expect(root.querySelector(".tvk-outline")?.getAttribute("mask")).toBe("url(#tvk-fill-knockout)");
    // Ids stay unique: only the fill group keeps the artwork's own.
    expect(root.querySelectorAll("#p")).toHaveLength(1);
    expect(styleOf(root)).toContain(
      `${prefixed(".tvk-fill")}{fill:#ff0000 !important;stroke:none !important;fill-opacity:0.4 !important}`,
    );
    expect(
      styleOf(root)?.endsWith(
        `${prefixed(".tvk-knockout")}{fill:#000000 !important;stroke:none !important;fill-opacity:1 !important}`,
      ),
    ).toBe(true);
  });

  it.each([
    [0, { x1: 50, y1: 50, x2: 50, y2: 0 }],
    [90, { x1: 0, y1: 25, x2: 100, y2: 25 }],
    [180, { x1: 50, y1: 0, x2: 50, y2: 50 }],
  ])("a gradient at %d degrees runs over the padded box as in style sheets", (angle, vector) => {
    const gradient = { type: "linear" as const, from: "#ff0000", to: "#0000ff", angle };
    const root = picture(recolorAssetSvg(ARTWORK, "#000000", "#ffffff", 0, gradient).src);
    const linear = root.querySelector("defs > linearGradient#tvk-fill-gradient")!;
    expect(linear.getAttribute("gradientUnits")).toBe("userSpaceOnUse");
    for (const [name, value] of Object.entries(vector)) expect(Number(linear.getAttribute(name))).toBeCloseTo(value, 9);
    const stops = Array.from(linear.querySelectorAll("stop"), (stop) => [
      stop.getAttribute("offset"),
      stop.getAttribute("stop-color"),
    ]);
    expect(stops).toEqual([
      ["0", "#ff0000"],
      ["1", "#0000ff"],
    ]);
    expect(styleOf(root)).toBe(`${SHAPES}{fill:url(#tvk-fill-gradient) !important;stroke:none !important}`);
  });

  it("centres the gradient on the padded box, not the artwork's", () => {
    const gradient = { type: "linear" as const, from: "#ff0000", to: "#0000ff", angle: 0 };
    const linear = picture(recolorAssetSvg(ARTWORK, "#000000", "#ffffff", 6, gradient).src).querySelector(
      "linearGradient",
    )!;
    expect(["x1", "y1", "x2", "y2"].map((name) => Number(linear.getAttribute(name)))).toEqual([50, 55, 50, -5]);
  });

  it("the outline part of an artwork without outline is an empty picture of its size", () => {
    const result = recolorAssetSvg(ARTWORK, "#ff0000", "#0000ff", 0, undefined, undefined, "outline");
    const root = picture(result.src);
    expect(result).toMatchObject({ width: 100, height: 50 });
    expect(root.querySelector(".tvk-outline, .tvk-fill")).toBeNull();
    expect(styleOf(root)).toBe(`${SHAPES}{fill:none !important;stroke:none !important}`);
  });

  it("the outline part hides the fill and keeps only the ring outside the silhouette", () => {
    const root = picture(recolorAssetSvg(ARTWORK, "#ff0000", "#0000ff", 4, undefined, undefined, "outline").src);
    expect(root.querySelector(".tvk-outline")?.getAttribute("mask")).toBe("url(#tvk-fill-knockout)");
    expect(styleOf(root)).toContain(`${prefixed(".tvk-fill")}{fill:none !important;stroke:none !important}`);
  });

  it("the fill part is padded like the whole picture but has no outline", () => {
    const result = recolorAssetSvg(ARTWORK, "#ff0000", "#0000ff", 4, undefined, undefined, "fill");
    const root = picture(result.src);
    expect(result).toMatchObject({ width: 108, height: 58 });
    expect(root.querySelector(".tvk-outline, .tvk-fill, mask")).toBeNull();
    expect(styleOf(root)).toBe(`${SHAPES}{fill:#ff0000 !important;stroke:none !important}`);
  });

  it("accepts a byte-order mark and malformed text without raising", () => {
    expect(recolorAssetSvg(`\ufeff${ARTWORK}`, "#000000").width).toBe(100);
    expect(() => recolorAssetSvg("<svg><path></svg", "#000000", "#ffffff", 3)).not.toThrow();
    expect(() => recolorAssetSvg("", "#000000")).not.toThrow();
  });
});

describe("assetSilhouetteMask", () => {
  it.each([
    ["white", 1],
    ["transparent", 0],
  ] as const)("paints every shape black on a %s ground, padded like the recoloured picture", (ground, grounds) => {
    const root = picture(assetSilhouetteMask(ARTWORK, 6, ground));
    expect(root.getAttribute("viewBox")).toBe("-5 -5 110 60");
    expect([root.getAttribute("width"), root.getAttribute("height")]).toEqual(["110", "60"]);
    expect(root.hasAttribute("overflow")).toBe(false);
    const groundRects = root.querySelectorAll("rect.tvk-fill-mask-ground");
    expect(groundRects).toHaveLength(grounds);
    if (grounds) {
      expect(root.firstElementChild).toBe(groundRects[0]);
      expect(["x", "y", "width", "height", "fill"].map((name) => groundRects[0].getAttribute(name))).toEqual([
        "-5",
        "-5",
        "110",
        "60",
        "#ffffff",
      ]);
    }
    expect(styleOf(root)).toBe(
      `${SHAPES}{fill:#000000 !important;stroke:none !important;fill-opacity:1 !important;opacity:1 !important}` +
        "rect.tvk-fill-mask-ground{fill:#ffffff !important}",
    );
  });
});
