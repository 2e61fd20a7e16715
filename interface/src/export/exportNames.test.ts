import { describe, expect, it } from "vitest";
import { cleanPageName, dedupeEntryNames, exportEntryNames, exportZipStem } from "./exportNames";

const pages = (count: number, name?: string) => Array.from({ length: count }, () => ({ name }));

describe("export entry names", () => {
  it.each([
    [9, "png", "01.png", "09.png"],
    [10, "png", "01.png", "10.png"],
    [100, "png", "001.png", "100.png"],
    [3, "jpeg", "01.jpg", "03.jpg"],
  ] as const)("%d pages as %s run from %s to %s", (count, format, first, last) => {
    const names = exportEntryNames(pages(count), format);
    expect(names).toHaveLength(count);
    expect([names[0], names.at(-1)]).toEqual([first, last]);
    expect(new Set(names).size).toBe(count);
  });

  it("joins the cleaned page name to the number, or leaves the number alone", () => {
    expect(exportEntryNames([{ name: "  ..Chapter 1/Scene:2." }, { name: " . . " }, {}], "png")).toEqual([
      "01_Chapter 1Scene2.png",
      "02.png",
      "03.png",
    ]);
  });

  it("cleans page names of forbidden and control characters and edge spaces and dots", () => {
    expect(cleanPageName('\u3000a\\b/c:d*e?f<g>h|i"j\u0001k\t.')).toBe("abcdefghijk");
    expect(cleanPageName("x".repeat(70))).toBe("x".repeat(60));
    // The cut comes after the strip and may end in a space.
    expect(cleanPageName(`${"x".repeat(59)} yz`)).toBe(`${"x".repeat(59)} `);
  });

  it("never ends a cut name inside a surrogate pair", () => {
    const name = `${"x".repeat(59)}😀tail`;
    const cut = cleanPageName(name);
    expect(cut).toBe("x".repeat(59));
    // The name survives the trip through UTF-8 that the host's names take.
    const [entry] = exportEntryNames([{ name }], "png");
    expect(new TextDecoder().decode(new TextEncoder().encode(entry))).toBe(entry);
    expect(cleanPageName(`${"x".repeat(58)}😀tail`)).toBe(`${"x".repeat(58)}😀`);
  });

  it("numbers repeated names before their last dot", () => {
    expect(dedupeEntryNames(["a.png", "a.png", "b", "b", "a.png"])).toEqual([
      "a.png",
      "a-2.png",
      "b",
      "b-2",
      "a-3.png",
    ]);
  });

  it.each([
    ["/x/Book.TVK", "Book"],
    ["C:\\work\\vol1.tvk", "vol1"],
    ["/x/.tvk", "tavrinok-pages"],
    [null, "tavrinok-pages"],
  ])("the zip of %s is proposed as %s", (path, stem) => {
    expect(exportZipStem(path)).toBe(stem);
  });
});
