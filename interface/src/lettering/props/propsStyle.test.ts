import { describe, expect, it } from "vitest";
import { DEFAULT_TEXT_FORM } from "../text/textConstants";
import {
  assetPropsStyle,
  chooseBarMode,
  effectWithProps,
  formWithProps,
  normalizeOpacity,
  textPropsStyle,
} from "./propsStyle";
import { groupFonts } from "./FontPicker";

describe("opacity on the bar", () => {
  it.each([
    [0.37, 0.37],
    [0.374, 0.37],
    [0.999, undefined],
    [1, undefined],
    [1.5, undefined],
    [-0.2, 0],
  ])("%s is stored as %s", (value, stored) => {
    expect(normalizeOpacity(value)).toBe(stored);
  });

  it("removes the key at 100 from the form and the style, and writes 37 as 0.37", () => {
    const form = { ...DEFAULT_TEXT_FORM, opacity: 0.5 };
    const opaque = formWithProps(form, { ...textPropsStyle(form), opacity: 100 / 100 });
    expect("opacity" in opaque).toBe(false);
    expect(formWithProps(form, { ...textPropsStyle(form), opacity: 37 / 100 }).opacity).toBe(0.37);
    const style = effectWithProps({
      ...assetPropsStyle({ color: "#000000", outlineColor: "#ffffff", outlineWidth: 0, opacity: 0.2 }),
      opacity: 1,
    });
    expect("opacity" in style).toBe(false);
  });

  it("keeps the form's line join and drops its gradient when the fill turns solid", () => {
    const form = {
      ...DEFAULT_TEXT_FORM,
      lineJoin: "miter" as const,
      fillGradient: { type: "linear" as const, from: "#000000", to: "#ffffff", angle: 90 },
    };
    const solid = formWithProps(form, {
      ...textPropsStyle(form),
      fill: "#ff0000",
      gradient: undefined,
      lineJoin: undefined,
    });
    expect(solid).toMatchObject({ fill: "#ff0000", lineJoin: "miter" });
    expect("fillGradient" in solid).toBe(false);
  });
});

describe("what the bar edits", () => {
  const categories = new Map([
    ["p/round", "bubble" as const],
    ["p/don", "sfx" as const],
  ]);
  const artwork = (id: string, svgSource: string) => ({
    id,
    type: "image" as const,
    name: id,
    x: 0,
    y: 0,
    scale: 1,
    rotation: 0,
    width: 10,
    height: 10,
    svgSource,
  });
  const layers = [artwork("b", "p/round"), artwork("s", "p/don")];

  it.each([
    [
      "nothing selected with the text tool",
      { kind: "none", ids: [] },
      "text",
      { variant: "text", disabled: false, bubbles: false },
    ],
    [
      "nothing selected with the upload tool",
      { kind: "none", ids: [] },
      "upload",
      { variant: "asset", disabled: true, bubbles: false },
    ],
    [
      "nothing selected with the bubble tool",
      { kind: "none", ids: [] },
      "bubble",
      { variant: "asset", disabled: false, bubbles: true },
    ],
    [
      "a bubble with a sound effect",
      { kind: "asset", ids: ["b", "s"], assetCategory: "multi" },
      "layers",
      { variant: "asset", disabled: false, bubbles: true },
    ],
    [
      "a sound effect alone",
      { kind: "asset", ids: ["s"], assetCategory: "sfx" },
      "bubble",
      { variant: "asset", disabled: false, bubbles: false },
    ],
  ] as const)("%s", (_, summary, tool, mode) => {
    expect(chooseBarMode(summary as never, tool, layers, categories)).toEqual(mode);
  });
});

describe("font search", () => {
  const fonts = ["Noto Sans JP", "Yu Gothic", "Yu Mincho"];

  it("finds a family in any case and puts favourites first, leaving out favourites not installed", () => {
    expect(groupFonts(fonts, [], "  GOTHIC ")).toEqual({ favorites: [], others: ["Yu Gothic"] });
    expect(groupFonts(fonts, ["Yu Mincho", "Not Installed"], "yu")).toEqual({
      favorites: ["Yu Mincho"],
      others: ["Yu Gothic"],
    });
    expect(groupFonts(fonts, [], "zzz")).toEqual({ favorites: [], others: [] });
  });
});
