import { describe, expect, it } from "vitest";
import { DEFAULT_FONTS, DEFAULT_TEXT_FORM, clampTextSize, splitTextLines, textLayerName } from "./textConstants";

describe("clampTextSize", () => {
  it.each([
    [0, 8],
    [1000, 400],
    [12.6, 13],
    [12.4, 12],
    ["", 8],
    ["  ", 8],
    ["abc", 8],
    [Number.NaN, 8],
    ["72", 72],
    [-5, 8],
    [Number.POSITIVE_INFINITY, 400],
  ])("%j stores %d", (value, size) => {
    expect(clampTextSize(value)).toBe(size);
  });
});

describe("text lines and names", () => {
  it("breaks at CR LF, a lone CR and a lone LF", () => {
    expect(splitTextLines("a\r\nb\rc\nd")).toEqual(["a", "b", "c", "d"]);
    expect(splitTextLines("a\n\nb\n")).toEqual(["a", "", "b", ""]);
  });

  it("names a layer after its text, within 255 units and never inside a surrogate pair", () => {
    expect(textLayerName("")).toBe("Text");
    expect(textLayerName("ゴゴゴ")).toBe("ゴゴゴ");
    const long = "あ".repeat(300);
    expect(textLayerName(long)).toBe("あ".repeat(255));
    // An emoji across units 255 and 256 is left out whole.
    const name = textLayerName(`${"a".repeat(254)}😀tail`);
    expect(name).toBe("a".repeat(254));
    expect(() => encodeURIComponent(name)).not.toThrow();
  });

  it("keeps the defaults of a new project", () => {
    expect(DEFAULT_TEXT_FORM).toEqual({
      text: "",
      font: "Noto Sans CJK JP",
      size: 64,
      fill: "#ffffff",
      stroke: "#171717",
      strokeWidth: 6,
      orientation: "horizontal",
      align: "start",
      lineJoin: "round",
    });
    // This platform's own fonts first, the new text's font leading.
    expect(DEFAULT_FONTS).toEqual([
      DEFAULT_TEXT_FORM.font,
      "Noto Serif CJK JP",
      "Hiragino Kaku Gothic ProN",
      "Hiragino Mincho ProN",
      "Yu Gothic",
      "Yu Mincho",
      "Noto Sans JP",
      "Noto Serif JP",
      "Arial",
      "Georgia",
    ]);
  });
});
