import { describe, expect, it } from "vitest";
import type { Layer } from "../../document/schema";
import type { AssetKind } from "../../packs/manifest";
import { categoryLookup, summarizeSelection } from "./selectionSummary";
import { artworkLayer, pictureLayer, textLayer } from "./testLayers";

const categories = new Map<string, AssetKind>([
  ["core/bubble-a", "bubble"],
  ["core/bubble-b", "bubble"],
  ["core/boom", "sfx"],
]);
const layers: Layer[] = [
  textLayer("t1"),
  textLayer("t2", { locked: true }),
  artworkLayer("b1", "core/bubble-a"),
  artworkLayer("b2", "core/bubble-b"),
  artworkLayer("s1", "core/boom"),
  artworkLayer("gone", "removed-pack/thing"),
  pictureLayer("p1"),
];

describe("summarizeSelection", () => {
  const cases: [string, string[], string | null, unknown][] = [
    ["nothing", [], null, { kind: "none", ids: [] }],
    ["a panel only", [], "panel-2", { kind: "panel", ids: [], panelId: "panel-2" }],
    ["a layer beats the panel", ["p1"], "panel-2", { kind: "image", ids: ["p1"] }],
    ["one text layer", ["t1"], null, { kind: "text", ids: ["t1"], text: layers[0] }],
    ["a locked text layer counts like any other", ["t2"], null, { kind: "text", ids: ["t2"], text: layers[1] }],
    ["two text layers", ["t1", "t2"], null, { kind: "mixed", ids: ["t1", "t2"] }],
    ["text and a bubble", ["b1", "t1"], null, { kind: "mixed", ids: ["b1", "t1"] }],
    ["one bubble", ["b1"], null, { kind: "asset", ids: ["b1"], assetCategory: "bubble", bubble: layers[2] }],
    ["two bubbles", ["b1", "b2"], null, { kind: "asset", ids: ["b1", "b2"], assetCategory: "bubble" }],
    ["a bubble and a tavrinok", ["s1", "b1"], null, { kind: "asset", ids: ["s1", "b1"], assetCategory: "multi" }],
    ["an uploaded picture", ["p1"], null, { kind: "image", ids: ["p1"] }],
    ["artwork of an unknown pack", ["gone"], null, { kind: "image", ids: ["gone"] }],
    ["known and unknown artwork", ["b1", "gone"], null, { kind: "mixed", ids: ["b1", "gone"] }],
    ["a picture and a bubble", ["p1", "b1"], null, { kind: "mixed", ids: ["p1", "b1"] }],
    [
      "ids no longer on the page are ignored",
      ["nope", "b1"],
      null,
      { kind: "asset", ids: ["b1"], assetCategory: "bubble", bubble: layers[2] },
    ],
    ["only stale ids with a panel", ["nope"], "panel-1", { kind: "panel", ids: [], panelId: "panel-1" }],
  ];
  it.each(cases)("%s", (_name, ids, panelId, expected) => {
    expect(summarizeSelection(layers, ids, panelId, categoryLookup(categories))).toEqual(expected);
  });
});
