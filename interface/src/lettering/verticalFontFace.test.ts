import { afterEach, describe, expect, it, vi } from "vitest";
import { textLayerFont } from "./raster/drawTextLayer";
import { loadVerticalFontFaces } from "./verticalFontFace";

interface MadeFace {
  family: string;
  source: string;
  descriptors: FontFaceDescriptors;
}

function stubFontFaces(failing: string[] = []) {
  const made: MadeFace[] = [];
  const added: unknown[] = [];
  class FakeFontFace {
    constructor(
      readonly family: string,
      readonly source: string,
      readonly descriptors: FontFaceDescriptors,
    ) {
      made.push({ family, source, descriptors });
    }
    load() {
      return failing.some((name) => this.source.includes(name))
        ? Promise.reject(new Error("no such font"))
        : Promise.resolve(this);
    }
  }
  vi.stubGlobal("FontFace", FakeFontFace);
  Object.defineProperty(document, "fonts", { configurable: true, value: { add: (face: unknown) => added.push(face) } });
  return { made, added };
}

afterEach(() => {
  vi.unstubAllGlobals();
  Object.defineProperty(document, "fonts", { configurable: true, value: undefined });
});

describe("the vertical-forms face of a family", () => {
  // First, before any face is made and kept.
  it("falls back to the plain families where the web view has no font faces", () => {
    expect(textLayerFont({ size: 12, orientation: "vertical", font: "Yu Gothic" })).toBe(
      '12px "Yu Gothic", "Noto Sans CJK JP"',
    );
  });

  it("is made once per family from the installed font with the vert feature, and named first in vertical fonts", async () => {
    const { made, added } = stubFontFaces(["Missing"]);
    const vertical = { size: 40, orientation: "vertical" as const };
    expect(textLayerFont({ ...vertical, font: "Noto Sans CJK JP" })).toBe('40px "tvk-vertical-1", "Noto Sans CJK JP"');
    expect(textLayerFont({ ...vertical, font: "Noto Sans CJK JP" })).toBe('40px "tvk-vertical-1", "Noto Sans CJK JP"');
    // Any other font is followed by the default one, which draws it where it is not installed.
    expect(textLayerFont({ ...vertical, font: 'Odd "Name' })).toBe(
      '40px "tvk-vertical-2", "tvk-vertical-1", "Odd \\"Name", "Noto Sans CJK JP"',
    );
    expect(textLayerFont({ size: 40, orientation: "horizontal", font: "Plain" })).toBe(
      '40px "Plain", "Noto Sans CJK JP"',
    );
    expect(made).toEqual([
      { family: "tvk-vertical-1", source: 'local("Noto Sans CJK JP")', descriptors: { featureSettings: '"vert"' } },
      { family: "tvk-vertical-2", source: 'local("Odd \\"Name")', descriptors: { featureSettings: '"vert"' } },
    ]);
    expect(added).toHaveLength(2);
    // A family the system lacks settles too; the canvas then uses the default font's face.
    await expect(loadVerticalFontFaces("Missing Family")).resolves.toBeUndefined();
    expect(made).toHaveLength(3);
  });
});
