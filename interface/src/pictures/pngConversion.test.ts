import { describe, expect, it, vi } from "vitest";
import { convertToPng, measureSvgSize, rasterSizeOf } from "./pngConversion";

const svg = (attributes: string) =>
  `<svg xmlns="http://www.w3.org/2000/svg" ${attributes}><rect width="1" height="1"/></svg>`;

describe("measureSvgSize and the PNG size of an SVG", () => {
  it.each([
    [
      "both lengths and a viewBox",
      'width="100" height="50" viewBox="0 0 100 50"',
      { width: 100, height: 50, scalable: true },
      { width: 2048, height: 1024 },
    ],
    [
      "both lengths, no viewBox",
      'width="100" height="50"',
      { width: 100, height: 50, scalable: false },
      { width: 100, height: 50 },
    ],
    [
      "only a viewBox",
      'viewBox="0,0,300,150"',
      { width: 300, height: 150, scalable: true },
      { width: 2048, height: 1024 },
    ],
    [
      "one length and a viewBox",
      'width="60px" viewBox="0 0 300 150"',
      { width: 60, height: 30, scalable: true },
      { width: 2048, height: 1024 },
    ],
    [
      "one length, no viewBox",
      'width="300"',
      { width: 300, height: 300, scalable: false },
      { width: 300, height: 300 },
    ],
    [
      "a percentage counts as absent",
      'width="100%" height="50" viewBox="0 0 200 100"',
      { width: 100, height: 50, scalable: true },
      { width: 2048, height: 1024 },
    ],
    [
      "a leading blank in the viewBox gives five fields",
      'width="100" height="50" viewBox=" 0 0 100 50"',
      { width: 100, height: 50, scalable: false },
      { width: 100, height: 50 },
    ],
    [
      "a viewBox of zero width",
      'height="40" viewBox="0 0 0 50"',
      { width: 40, height: 40, scalable: false },
      { width: 40, height: 40 },
    ],
  ])("%s", (_case, attributes, measured, png) => {
    expect(measureSvgSize(svg(attributes))).toEqual(measured);
    expect(rasterSizeOf({ width: 7, height: 7 }, measureSvgSize(svg(attributes)))).toEqual(png);
  });

  it("cannot measure an SVG without lengths or viewBox, nor text without an svg element", () => {
    expect(measureSvgSize(svg(""))).toBeNull();
    expect(measureSvgSize("<html/>")).toBeNull();
    // The decoded size then stands, a side of 0 taken as 1024, and nothing is scaled.
    expect(rasterSizeOf({ width: 0, height: 300 }, null)).toEqual({ width: 1024, height: 300 });
  });

  it("keeps a raster picture's own size, however large", () => {
    expect(rasterSizeOf({ width: 3000, height: 1000 })).toEqual({ width: 3000, height: 1000 });
  });
});

describe("convertToPng", () => {
  it("refuses an SVG with a document type before the web view decodes it", async () => {
    const createObjectURL = vi.spyOn(URL, "createObjectURL");
    const declared = `<!DOCTYPE svg [<!ENTITY a "x">]>${svg('width="10" height="10"')}`;
    // The test environment's files cannot read themselves as text.
    const file = Object.assign(new File([declared], "drawing.svg"), { text: async () => declared });
    await expect(convertToPng(file, "uploads/a.png")).rejects.toThrow("the picture drawing.svg cannot be decoded");
    expect(createObjectURL).not.toHaveBeenCalled();
    createObjectURL.mockRestore();
  });
});
