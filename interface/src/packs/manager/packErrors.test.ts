import { describe, expect, it } from "vitest";
import { alreadyInstalledId, packErrorKey, packErrorMessage } from "./packErrors";

describe("packErrorKey", () => {
  it.each([
    ["invalid archive: pack.json is missing", "packs.errors.notPack"],
    ["invalid input: the bundled pack cannot be replaced: core", "packs.errors.bundledPack"],
    ["invalid input: the bundled pack cannot be removed: core", "packs.errors.bundledPackRemove"],
    ["invalid archive: the archive contains more than one pack", "packs.errors.multiplePacks"],
    ["unsupported format: manifest version 3 is not supported", "packs.errors.updateRequired"],
    ["zip error: compression method 1 is not supported: a.bin", "packs.errors.updateRequired"],
    ["invalid archive: missing asset file: a.svg", "packs.errors.corrupt"],
    ["invalid archive: unsafe pack entry: ../a", "packs.errors.corrupt"],
    ["invalid archive: too many pack entries", "packs.errors.corrupt"],
    ["zip error: invalid zip archive: no end of central directory record", "packs.errors.corrupt"],
    ["JSON error: expected value at line 1 column 1", "packs.errors.corrupt"],
    ["I/O error: cannot open /x.zip: No such file or directory", "packs.errors.generic"],
    ["", "packs.errors.generic"],
  ])("%s → %s", (text, key) => {
    expect(packErrorKey(text)).toBe(key);
  });

  it("takes the first rule that matches", () => {
    // Both "pack.json is missing" and "invalid" are in the text; the first rule wins.
    expect(packErrorKey("invalid archive: pack.json is missing")).toBe("packs.errors.notPack");
    expect(packErrorKey("invalid archive: manifest version 9")).toBe("packs.errors.updateRequired");
  });
});

describe("alreadyInstalledId", () => {
  it("reads the id after the refusal's words, trimmed", () => {
    expect(alreadyInstalledId("invalid input: pack already installed: my-pack")).toBe("my-pack");
    expect(alreadyInstalledId("pack already installed:  spaced \n")).toBe("spaced");
    expect(alreadyInstalledId("invalid input: pack id does not match its directory")).toBeNull();
  });
});

describe("packErrorMessage", () => {
  it.each([
    ["invalid archive: pack artwork expands its entities too far: art/bomb.svg", "art/bomb.svg"],
    ["invalid archive: pack artwork is larger than 8 MiB: big: one.svg", "big: one.svg"],
    ["invalid archive: pack artwork has more than 200000 elements: a.svg", "a.svg"],
    ["invalid archive: pack artwork refers to an external entity: a.svg", "a.svg"],
    ["invalid archive: pack artwork is not well-formed XML (line 3): 書/ドン.svg", "書/ドン.svg"],
  ])("%s names its file", (text, file) => {
    expect(packErrorMessage(text)).toEqual({ key: "packs.errors.artwork", file });
  });

  it("gives every other failure its key alone", () => {
    expect(packErrorMessage("invalid archive: missing asset file: a.svg")).toEqual({ key: "packs.errors.corrupt" });
  });
});
