import { describe, expect, it } from "vitest";
import { z } from "zod";

import { isSafeAssetPath, parsePackManifest } from "./manifest";

function asset(id: string, extra: Record<string, unknown> = {}) {
  return { id, file: `art/${id}.svg`, name: { ja: id }, ...extra };
}

function template(id: string) {
  return {
    id,
    name: { ja: "型" },
    width: 10,
    height: 10,
    panels: [
      {
        id: "p",
        points: [
          [0, 0],
          [1, 0],
          [1, 1],
        ],
      },
    ],
  };
}

function v1(extra: Record<string, unknown> = {}) {
  return { manifestVersion: 1, id: "pack-a", version: "1.0.0", author: "someone", name: { ja: "パック" }, ...extra };
}

function v2(assets: Record<string, unknown>, extra: Record<string, unknown> = {}) {
  return {
    ...v1(),
    manifestVersion: 2,
    categories: [
      { id: "loud", group: "written", name: { ja: "大" } },
      { id: "glow", group: "effect", name: { ja: "光" } },
      { id: "round", group: "bubble", name: { ja: "丸" } },
    ],
    assets,
    ...extra,
  };
}

function issuesOf(value: unknown): string[] {
  try {
    parsePackManifest(value);
  } catch (error) {
    if (error instanceof z.ZodError) return error.issues.map((issue) => issue.message);
    throw error;
  }
  return [];
}

describe("isSafeAssetPath", () => {
  // The same table as the host's path-rule test; the two rules agree on every text here but the drive.
  it.each([
    ["a.svg", true],
    ["dir/sub/a.svg", true],
    ["a..b/c.svg", true],
    ["a//b.svg", false],
    ["a/./b.svg", false],
    ["a/", false],
    ["", false],
    ["./a.svg", false],
    ["a/../b.svg", false],
    ["..", false],
    ["/a.svg", false],
    ["a\\b.svg", false],
    // Drive letters are the host's concern: it refuses them, so the page never sees one.
    ["C:/a.svg", true],
  ])("%j -> %s", (path, safe) => {
    expect(isSafeAssetPath(path)).toBe(safe);
  });
});

describe("parsePackManifest", () => {
  it("fills the defaults of a version-1 manifest and drops unknown keys", () => {
    const manifest = parsePackManifest(v1({ extra: true, sfx: [asset("boom", { shade: 1 })] }));
    expect(manifest).toEqual({
      manifestVersion: 1,
      id: "pack-a",
      version: "1.0.0",
      author: "someone",
      name: { ja: "パック" },
      categories: [],
      colorPresets: [],
      templates: [],
      sfx: [{ id: "boom", file: "art/boom.svg", sortOrder: 0, category: "sfx", categoryIds: [], name: { ja: "boom" } }],
    });
  });

  it("accepts a version-1 manifest without assets and a version-2 one with empty groups", () => {
    expect(parsePackManifest(v1()).sfx).toEqual([]);
    expect(parsePackManifest(v2({})).sfx).toEqual([]);
  });

  it("flattens version-2 groups into sfx in group order with their kinds", () => {
    const manifest = parsePackManifest(
      v2({
        bubbles: [asset("b1", { categoryIds: "round", category: "sfx" })],
        effects: [asset("e1", { categoryId: "glow" }), asset("e2", { categoryIds: ["glow"] })],
        written: [asset("w1", { categoryIds: ["loud"], fileHorizontal: "art/w1-h.svg" })],
      }),
    );
    expect(manifest).not.toHaveProperty("assets");
    expect(manifest.manifestVersion).toBe(2);
    expect(manifest.sfx.map((a) => [a.id, a.category, a.categoryIds])).toEqual([
      ["w1", "sfx", ["loud"]],
      ["e1", "effect", ["glow"]],
      ["e2", "effect", ["glow"]],
      ["b1", "bubble", ["round"]],
    ]);
    expect(manifest.sfx[0].fileHorizontal).toBe("art/w1-h.svg");
  });

  it("takes categoryId as categoryIds only when the latter is absent", () => {
    const both = parsePackManifest(v1({ sfx: [asset("a", { categoryId: "x", categoryIds: ["y"] })] }));
    expect(both.sfx[0].categoryIds).toEqual(["y"]);
    const alias = parsePackManifest(v1({ sfx: [asset("a", { categoryId: "x" })] }));
    expect(alias.sfx[0].categoryIds).toEqual(["x"]);
  });

  it.each([
    ["a version of two numbers", v1({ version: "1.0" })],
    ["a version with a leading zero", v1({ version: "1.02.0" })],
    ["an author of 256 characters", v1({ author: "a".repeat(256) })],
    // Bounds count UTF-16 units, as the host does: 128 emoji are 256 units.
    ["a name of 128 emoji", v1({ name: { ja: "😀".repeat(128) } })],
    ["an empty author", v1({ author: "" })],
    ["an empty English name", v1({ name: { ja: "名", en: "" } })],
    ["an upper-case pack id", v1({ id: "Pack" })],
    ["an unsafe path the host would pass", v1({ sfx: [asset("a", { file: "art//a.svg" })] })],
    ["a path of 501 characters", v1({ sfx: [asset("a", { file: "a".repeat(501) })] })],
    ["a sortOrder beyond 2^53 - 1", v1({ sfx: [asset("a", { sortOrder: 2 ** 60 })] })],
    ["a fractional sortOrder", v1({ sfx: [asset("a", { sortOrder: 1.5 })] })],
    ["an unknown asset kind", v1({ sfx: [asset("a", { category: "sticker" })] })],
    ["an empty categoryIds list", v1({ sfx: [asset("a", { categoryIds: [] })] })],
    ["an upper-case category id on an asset", v1({ sfx: [asset("a", { categoryIds: ["Loud"] })] })],
    ["a three-digit colour", v1({ colorPresets: [{ id: "c", fill: "#fff", stroke: "#000000" }] })],
    ["manifest version 3", v1({ manifestVersion: 3 })],
    ["a version-2 asset without categoryIds", v2({ written: [asset("w")] })],
    ["61 templates", v1({ templates: Array.from({ length: 61 }, (_, i) => template(`t${i}`)) })],
    ["a template without panels", v1({ templates: [{ ...template("t"), panels: [] }] })],
    [
      "a panel of two points",
      v1({
        templates: [
          {
            ...template("t"),
            panels: [
              {
                id: "p",
                points: [
                  [0, 0],
                  [1, 1],
                ],
              },
            ],
          },
        ],
      }),
    ],
    ["a zero-width template", v1({ templates: [{ ...template("t"), width: 0 }] })],
  ])("refuses %s", (_label, manifest) => {
    expect(issuesOf(manifest).length).toBeGreaterThan(0);
  });

  it("accepts a name of 127 emoji, 254 UTF-16 units", () => {
    expect(parsePackManifest(v1({ name: { ja: "😀".repeat(127) } })).name.ja).toBe("😀".repeat(127));
  });

  it("accepts a semantic version with pre-release and build parts", () => {
    expect(parsePackManifest(v1({ version: "0.10.2-beta.1+build-7" })).version).toBe("0.10.2-beta.1+build-7");
  });

  it("reports whole-manifest issues together, each at its place", () => {
    const manifest = v2(
      {
        written: [asset("dup", { categoryIds: ["loud", "loud"] })],
        effects: [asset("dup", { categoryIds: ["loud"] })],
      },
      {
        categories: [
          { id: "loud", group: "written", name: { ja: "大" } },
          { id: "loud", group: "effect", name: { ja: "大" } },
        ],
        templates: [
          {
            id: "t",
            name: { ja: "型" },
            width: 10,
            height: 10,
            panels: [
              {
                id: "p",
                points: [
                  [0, 0],
                  [1, 0],
                  [1, 1],
                ],
              },
              {
                id: "p",
                points: [
                  [0, 0],
                  [1, 0],
                  [1, 1],
                ],
              },
            ],
          },
        ],
      },
    );
    expect(issuesOf(manifest)).toEqual(
      expect.arrayContaining([
        "duplicate category loud on asset dup",
        "category loud does not belong to effect",
        "duplicate asset id: dup",
        "duplicate category id: loud",
        "duplicate panel id: p",
      ]),
    );
  });

  it("checks a version-2 asset's categories against its own group", () => {
    expect(issuesOf(v2({ bubbles: [asset("b", { categoryIds: ["glow"] })] }))).toEqual([
      "category glow does not belong to bubble",
    ]);
    expect(issuesOf(v2({ bubbles: [asset("b", { categoryIds: ["nowhere"] })] }))).toEqual([
      "category nowhere does not belong to bubble",
    ]);
  });

  it("names the unsafe path rule in its message", () => {
    expect(issuesOf(v1({ sfx: [asset("a", { fileHorizontal: "a/./b.svg" })] }))).toEqual([
      "file must be a safe relative path",
    ]);
  });
});
