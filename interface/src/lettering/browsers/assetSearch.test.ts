import { describe, expect, it } from "vitest";
import { asset, category } from "./browserTesting";
import { buildCategoryCards, filterAssets, matchesSearch, normalizeSearchText } from "./assetSearch";
import { parseRecentKeys, resolveRecent, withRecentKey } from "./recentAssets";

describe("asset search", () => {
  it.each([
    ["full-width and upper case", "ＤＯＮ", "don"],
    ["katakana finds hiragana", "ドーン", "どーん"],
    ["hiragana finds katakana", "どかん", "ドカン"],
    ["a part of the name", " ok ", "Bokan"],
  ])("%s", (_, query, name) => {
    expect(matchesSearch(name, query)).toBe(true);
  });

  it("shows everything for a blank query and never matches the id", () => {
    expect(matchesSearch("Don", "   ")).toBe(true);
    expect(matchesSearch("Don", "bang")).toBe(false);
    expect(normalizeSearchText("ヴァ")).toBe("ゔぁ");
    const assets = [asset("p", "bang-id", "Don", "sfx")];
    expect(filterAssets("sfx", assets, "", "bang")).toEqual([]);
  });

  it("filters the lettering panel by its kind, the chosen category of the asset's own pack and the query", () => {
    const assets = [
      asset("p", "don", "Don", "sfx", ["loud"]),
      asset("p", "pita", "Pita", "sfx", ["quiet"]),
      asset("q", "bam", "Bam", "sfx", ["loud"]),
      asset("p", "spark", "Spark", "effect", ["loud"]),
    ];
    expect(filterAssets("sfx", assets, "", "").map((a) => a.name)).toEqual(["Don", "Pita", "Bam"]);
    // q's "loud" is another category than p's.
    expect(filterAssets("sfx", assets, "p/loud", "").map((a) => a.name)).toEqual(["Don"]);
    expect(filterAssets("sfx", assets, "", "a").map((a) => a.name)).toEqual(["Pita", "Bam"]);
    expect(filterAssets("sfx", assets, "p/quiet", "don")).toEqual([]);
  });
});

describe("category cards", () => {
  const categories = [
    category("p", "speech", "bubble", "Speech"),
    category("p", "shout", "bubble", "Shout"),
    category("p", "lines", "effect", "Lines"),
  ];

  it("puts an asset of two categories on both cards and the rest on Other", () => {
    const assets = [
      asset("p", "round", "Round", "bubble", ["speech", "shout"]),
      asset("p", "spiky", "Spiky", "bubble", ["shout"]),
      asset("p", "plain", "Plain", "bubble"),
    ];
    expect(
      buildCategoryCards("bubble", assets, categories, "Other").map((card) => [
        card.key,
        card.items.map((a) => a.name),
      ]),
    ).toEqual([
      ["p/speech", ["Round"]],
      ["p/shout", ["Round", "Spiky"]],
      ["__other__", ["Plain"]],
    ]);
  });

  it("has no cards while no category of the tab holds an asset", () => {
    expect(buildCategoryCards("effect", [asset("p", "burst", "Burst", "effect")], categories, "Other")).toEqual([]);
    const one = buildCategoryCards(
      "effect",
      [asset("p", "burst", "Burst", "effect"), asset("p", "speed", "Speed", "effect", ["lines"])],
      categories,
      "Other",
    );
    expect(one.map((card) => card.name)).toEqual(["Lines", "Other"]);
  });
});

describe("the recently used list", () => {
  it("reads only a JSON list of strings, without repeats, at most 12", () => {
    expect(parseRecentKeys(null)).toEqual([]);
    expect(parseRecentKeys('{"a":1}')).toEqual([]);
    expect(parseRecentKeys("not json")).toEqual([]);
    expect(parseRecentKeys(JSON.stringify(["a", 3, "b", "a"]))).toEqual(["a", "b"]);
    expect(parseRecentKeys(JSON.stringify(Array.from({ length: 20 }, (_, i) => `k${i}`)))).toHaveLength(12);
  });

  it("moves a placed asset to the front once and pushes the oldest out at 12", () => {
    const keys = Array.from({ length: 12 }, (_, i) => `k${i}`);
    expect(withRecentKey(keys, "k5").slice(0, 3)).toEqual(["k5", "k0", "k1"]);
    expect(withRecentKey(keys, "k5")).toHaveLength(12);
    expect(withRecentKey(keys, "new")).toEqual(["new", ...keys.slice(0, 11)]);
  });

  it("shows only keys of the current registry, in stored order", () => {
    const assets = [asset("p", "a", "A", "sfx"), asset("p", "b", "B", "sfx")];
    expect(resolveRecent(["gone/x", "p/b", "p/a"], assets).map((a) => a.key)).toEqual(["p/b", "p/a"]);
  });
});
