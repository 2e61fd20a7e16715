import { describe, expect, it, vi } from "vitest";
import { stubPreviewUrls } from "../editor/store/previewUrlStub";
import { pngChunk, pngFile, pngHeader, pngImageData } from "../test/pngFiles";
import { convertToPng, measureSvgSize, rasterSizeOf } from "./pngConversion";

// The web view's decoder is not here: whatever reaches it is a picture it cannot read.
const loadImage = vi.hoisted(() => vi.fn(async () => Promise.reject(new Error("no decoder"))));
vi.mock("../shared/loadImage", () => ({ loadImage }));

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

  // Here there is no worker, so the script thread tells a plain PNG from the others.
  it("keeps a plain PNG byte for byte, with the size its header gives, without decoding it", async () => {
    const urls = stubPreviewUrls();
    const bytes = pngFile(pngHeader(4, 3), ...pngImageData(3, 12), pngChunk("IEND"));
    const picture = await convertToPng(new File([bytes], "scan.png", { type: "image/png" }), "uploads/u.png");
    expect(picture).toMatchObject({ width: 4, height: 3 });
    expect(picture.file.path).toBe("uploads/u.png");
    expect(await picture.file.bytes()).toEqual(bytes);
    expect(loadImage).not.toHaveBeenCalled();
    urls.restore();
  });

  it("decodes a PNG whose gamma would change its colours, and reports one it cannot decode", async () => {
    const urls = stubPreviewUrls();
    const gamma = pngChunk("gAMA", Buffer.from([0, 0, 0xb1, 0x8f]));
    const bytes = pngFile(pngHeader(4, 3), gamma, ...pngImageData(3, 12), pngChunk("IEND"));
    await expect(convertToPng(new File([bytes], "dim.png"), "uploads/u.png")).rejects.toThrow(
      "the picture dim.png cannot be decoded",
    );
    expect(loadImage).toHaveBeenCalledOnce();
    urls.restore();
  });
});
