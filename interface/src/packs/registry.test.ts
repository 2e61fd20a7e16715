import { describe, expect, it } from "vitest";

import { CORE_PACK_ID, parsePackManifest, type PackManifest } from "./manifest";
import { buildPackRegistry } from "./registry";

function pack(id: string, extra: Record<string, unknown> = {}): PackManifest {
  return parsePackManifest({
    manifestVersion: 1,
    id,
    version: "1.0.0",
    author: "a",
    name: { ja: `${id}-ja`, en: `${id}-en` },
    ...extra,
  });
}

function asset(id: string, sortOrder = 0, extra: Record<string, unknown> = {}) {
  return { id, file: `${id}.svg`, sortOrder, name: { ja: `${id}-ja`, en: `${id}-en` }, ...extra };
}

describe("buildPackRegistry", () => {
  it("offers the six fallback presets under the core pack id when there are no packs", () => {
    const registry = buildPackRegistry([], "ja");
    expect(registry.sfx).toEqual([]);
    expect(registry.categories).toEqual([]);
    expect(registry.templates).toEqual([]);
    expect(registry.ids.size).toBe(0);
    expect(registry.colorPresets.map((p) => [p.key, p.sortOrder, p.name])).toEqual(
      [0, 1, 2, 3, 4, 5].map((i) => [`${CORE_PACK_ID}/fallback-${i}`, i, null]),
    );
    expect(registry.colorPresets[3]).toMatchObject({ fill: "#ffd843", stroke: "#7b2f00" });
  });

  it("drops the fallback presets as soon as any pack has one", () => {
    const withPreset = pack("zz", { colorPresets: [{ id: "ink", fill: "#000000", stroke: "#FFFFFF" }] });
    const registry = buildPackRegistry([pack("aa"), withPreset], "ja");
    expect(registry.colorPresets).toEqual([
      { key: "zz/ink", fill: "#000000", stroke: "#FFFFFF", name: null, sortOrder: 0 },
    ]);
  });

  it("puts the core pack first and never mixes packs, keeping manifest order on equal sortOrder", () => {
    const packs = [
      pack("b-pack", { sfx: [asset("late", -100)] }),
      pack("a-pack", { sfx: [asset("second", 5), asset("first", 1), asset("tie-1", 5), asset("tie-2", 5)] }),
      pack(CORE_PACK_ID, { sfx: [asset("core-one", 9)] }),
    ];
    const registry = buildPackRegistry(packs, "en");
    expect(registry.packs.map((p) => p.id)).toEqual([CORE_PACK_ID, "a-pack", "b-pack"]);
    expect(registry.sfx.map((a) => a.key)).toEqual([
      `${CORE_PACK_ID}/core-one`,
      "a-pack/first",
      "a-pack/second",
      "a-pack/tie-1",
      "a-pack/tie-2",
      "b-pack/late",
    ]);
    expect(registry.sfx[1].name).toBe("first-en");
    expect(packs[0].id).toBe("b-pack"); // the caller's list is left as it was
  });

  it("lists a version-2 pack's effects after its written assets at equal sortOrder", () => {
    const v2 = parsePackManifest({
      manifestVersion: 2,
      id: "two",
      version: "1.0.0",
      author: "a",
      name: { ja: "二" },
      categories: [
        { id: "w", group: "written", name: { ja: "書" } },
        { id: "e", group: "effect", name: { ja: "効" } },
      ],
      assets: {
        effects: [asset("spark", 0, { categoryIds: ["e"] })],
        written: [asset("don", 0, { categoryIds: ["w"], fileHorizontal: "don-h.svg" })],
      },
    });
    const registry = buildPackRegistry([v2], "ja");
    expect(registry.sfx.map((a) => [a.key, a.category, a.hasHorizontal])).toEqual([
      ["two/don", "sfx", true],
      ["two/spark", "effect", false],
    ]);
    expect(registry.assetCategories).toEqual(
      new Map([
        ["two/don", "sfx"],
        ["two/spark", "effect"],
      ]),
    );
  });

  it("translates names per language while keys stay the same", () => {
    const packs = [
      pack("p", {
        categories: [{ id: "c", group: "bubble", sortOrder: 2, name: { ja: "丸", zh: "圆" } }],
        templates: [
          {
            id: "t",
            name: { ja: "二段", en: "Two tiers" },
            width: 100,
            height: 200,
            panels: [
              {
                id: "p1",
                points: [
                  [0, 0],
                  [100, 0],
                  [100, 100],
                ],
              },
            ],
            printPreset: "B5",
          },
        ],
        colorPresets: [{ id: "ink", fill: "#000000", stroke: "#ffffff", name: { ja: "墨", en: "Ink" } }],
      }),
    ];
    const ja = buildPackRegistry(packs, "ja");
    const zh = buildPackRegistry(packs, "zh");
    const en = buildPackRegistry(packs, "en");
    expect([ja.categories[0].name, zh.categories[0].name]).toEqual(["丸", "圆"]);
    expect([ja.templates[0].name, en.templates[0].name]).toEqual(["二段", "Two tiers"]);
    expect([ja.colorPresets[0].name, en.colorPresets[0].name]).toEqual(["墨", "Ink"]);
    expect(zh.categories[0].key).toBe(ja.categories[0].key);
    expect(en.templates[0]).toMatchObject({ key: "p/t", printPreset: "B5", width: 100, height: 200 });
    expect(ja.names.get("p")).toEqual({ ja: "p-ja", en: "p-en" });
  });

  it("gives a template without a paper a null printPreset", () => {
    const registry = buildPackRegistry(
      [
        pack("p", {
          templates: [
            {
              id: "t",
              name: { ja: "型" },
              width: 1,
              height: 1,
              panels: [
                {
                  id: "a",
                  points: [
                    [0, 0],
                    [1, 0],
                    [1, 1],
                  ],
                },
              ],
            },
          ],
        }),
      ],
      "ja",
    );
    expect(registry.templates[0].printPreset).toBeNull();
  });
});

describe("the shipped core pack", () => {
  it("passes the schema and leads the registry with its own presets and template", async () => {
    const { readFile } = await import("node:fs/promises");
    // Vitest runs from the interface folder, beside the repository's resources.
    const text = await readFile(`${process.cwd()}/../resources/packs/${CORE_PACK_ID}/pack.json`, "utf8");
    const core = parsePackManifest(JSON.parse(text));
    const registry = buildPackRegistry([pack("aaa"), core], "en");
    expect(registry.packs[0].id).toBe(CORE_PACK_ID);
    expect(registry.sfx.filter((a) => a.category === "bubble").map((a) => a.key)).toContain(
      `${CORE_PACK_ID}/speech-round`,
    );
    expect(registry.sfx.filter((a) => a.category === "sfx").every((a) => a.hasHorizontal)).toBe(true);
    expect(
      registry.colorPresets.every((p) => p.key.startsWith(`${CORE_PACK_ID}/`) && !p.key.includes("fallback")),
    ).toBe(true);
    expect(registry.templates.map((t) => t.key)).toEqual([`${CORE_PACK_ID}/three-tier`]);
  });
});
