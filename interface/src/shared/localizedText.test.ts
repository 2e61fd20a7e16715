import { describe, expect, it } from "vitest";
import { pickLocalized } from "./localizedText";

describe("pickLocalized", () => {
  it("uses the language's entry, else the Japanese text", () => {
    expect(pickLocalized({ ja: "雲", en: "Cloud" }, "en")).toBe("Cloud");
    expect(pickLocalized({ ja: "雲", en: "Cloud" }, "zh")).toBe("雲");
    expect(pickLocalized({ ja: "雲" }, "ja")).toBe("雲");
  });
});
