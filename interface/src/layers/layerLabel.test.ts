import { describe, expect, it } from "vitest";
import { artworkLayer, textLayer } from "../editor/canvas/testLayers";
import { layerLabel } from "./layerLabel";

describe("layerLabel", () => {
  it.each([
    [
      "the first line of the trimmed text, cut at 18 characters",
      "  abcdefghijklmnopqrstuvwxy\nsecond line",
      "abcdefghijklmnopqr…",
    ],
    ["a label of exactly 18 characters whole", "123456789012345678", "123456789012345678"],
    ["a first line ending in CR LF", "ドン\r\nバン", "ドン"],
    ["characters, not UTF-16 units", "𠮷".repeat(19), `${"𠮷".repeat(18)}…`],
  ])("labels a text layer with %s", (_, text, label) => {
    expect(layerLabel(textLayer("t", { text, name: "unused" }))).toBe(label);
  });

  it.each([
    ["a blank text", textLayer("t", { text: " \n\u3000", name: "空のテキスト" }), "空のテキスト"],
    ["pack artwork", artworkLayer("a", "pack/boom", { name: "Boom" }), "Boom"],
    ["a long name", artworkLayer("a", "pack/boom", { name: "a very long layer name" }), "a very long layer …"],
  ])("labels %s with the layer's name", (_, layer, label) => {
    expect(layerLabel(layer)).toBe(label);
  });
});
