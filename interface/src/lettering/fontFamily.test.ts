import { describe, expect, it } from "vitest";
import { quoteFontFamily } from "./fontFamily";

describe("quoteFontFamily", () => {
  it.each([
    ["Yu Gothic", '"Yu Gothic"'],
    ["源ノ角ゴシック JP", '"源ノ角ゴシック JP"'],
    ['Evil", serif; color: red', '"Evil\\", serif; color: red"'],
    ["back\\slash", '"back\\\\slash"'],
    ["line\nbreak", '"line\\a break"'],
    ["nul\u0000", '"nul\uFFFD"'],
  ])("quotes %j as one CSS string", (name, quoted) => {
    expect(quoteFontFamily(name)).toBe(quoted);
  });
});
