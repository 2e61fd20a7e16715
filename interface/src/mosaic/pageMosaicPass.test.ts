import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Page } from "../document/schema";
import { EMPTY_PAGE_ASSETS, type AssetFile, type PageAssets } from "../document/projectAssets";
import { recordingContext, type RecordingContext } from "../lettering/raster/recordingContext";
import { renderPageCanvas } from "../rendering";
import { applyMaskedMosaic, drawNoriBars } from "./mosaicFilters";
import { pageMosaicPass } from "./pageMosaicPass";

vi.mock("../shared/loadImage", () => ({
  loadImage: async (src: string) => {
    if (src.includes("broken")) throw new Event("error");
    return { src, naturalWidth: 40, naturalHeight: 20, width: 40, height: 20 };
  },
}));
// The filter reads and writes pixels, which the recording canvases do not hold: only its call is seen.
vi.mock("./mosaicFilters", async (original) => ({
  ...(await original<typeof import("./mosaicFilters")>()),
  applyMaskedMosaic: vi.fn(),
}));

interface FakeCanvas {
  width: number;
  height: number;
  recording: RecordingContext;
}
let canvases: FakeCanvas[] = [];

beforeEach(() => {
  canvases = [];
  const createElement = document.createElement.bind(document);
  vi.spyOn(document, "createElement").mockImplementation(((tag: string) => {
    if (tag !== "canvas") return createElement(tag);
    const canvas = { width: 0, height: 0 } as unknown as FakeCanvas & HTMLCanvasElement;
    canvas.recording = recordingContext(canvas);
    Object.assign(canvas, { getContext: () => canvas.recording.context });
    canvases.push(canvas);
    return canvas;
  }) as typeof document.createElement);
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.mocked(applyMaskedMosaic).mockReset();
});

describe("mosaic bars", () => {
  it("are drawn solid black over the whole output, keeping their alpha", () => {
    const target = recordingContext();
    const bars = { src: "blob:bars" } as unknown as CanvasImageSource;
    drawNoriBars(target.context, bars, 300.4, 199.6);
    const [offscreen] = canvases;
    expect([offscreen.width, offscreen.height]).toEqual([300, 200]);
    expect(offscreen.recording.calls("drawImage")).toEqual([[bars, 0, 0, 300, 200]]);
    expect(offscreen.recording.stateAt("fillRect", "globalCompositeOperation")).toEqual(["source-in"]);
    expect(offscreen.recording.stateAt("fillRect", "fillStyle")).toEqual(["#000"]);
    expect(target.calls("drawImage")).toEqual([[offscreen, 0, 0, 300.4, 199.6]]);
  });
});

describe("a page's mosaic drawn by the page renderer", () => {
  const file = (previewUrl: string) => ({ previewUrl }) as AssetFile;
  const page = (mosaic: Page["mosaic"]): Page => ({ id: "p", canvas: { width: 100, height: 50 }, layers: [], mosaic });
  const assets = (mask: string | null, bars: string | null): PageAssets => ({
    ...EMPTY_PAGE_ASSETS,
    mosaicMask: mask ? file(mask) : null,
    mosaicNori: bars ? file(bars) : null,
  });
  const render = (target: Page, pageAssets: PageAssets) =>
    renderPageCanvas(
      {
        page: target,
        assets: pageAssets,
        format: "png",
        resolveImageSrc: async () => null,
        assetCategories: new Map(),
        mosaic: pageMosaicPass(target, pageAssets),
      },
      2,
    );
  const both = { maskFile: "m.png", noriFile: "n.png", type: "block", blockSize: 10, blurStrength: 25 } as const;

  it("filters the whole output where the mask marks it, blocks at the output's scale, and covers the output with the bars", async () => {
    await render(page(both), assets("blob:mask", "blob:bars"));
    const [output, bars] = canvases;
    const [filtered] = vi.mocked(applyMaskedMosaic).mock.calls;
    expect(filtered[0]).toBe(output.recording.context);
    expect(filtered.slice(1)).toEqual([
      expect.objectContaining({ src: "blob:mask" }),
      { type: "block", blockSize: 20, blurStrength: 25 },
    ]);
    expect(vi.mocked(applyMaskedMosaic)).toHaveBeenCalledOnce();
    // The bars are stretched over the output's own pixels, whatever the page's scale.
    expect(output.recording.calls("setTransform")).toEqual([[1, 0, 0, 1, 0, 0]]);
    expect(output.recording.calls("drawImage")).toEqual([[bars, 0, 0, 200, 100]]);
  });

  it.each([
    ["no mosaic", undefined, assets("blob:mask", "blob:bars"), undefined],
    ["files without their pictures", both, assets(null, null), undefined],
    ["only bars", { ...both, maskFile: undefined }, assets("blob:mask", "blob:bars"), ["blob:bars"]],
    ["both", both, assets("blob:mask", "blob:bars"), ["blob:mask", "blob:bars"]],
  ] as const)("with %s, names the pictures it draws", (_case, mosaic, pageAssets, pictures) => {
    expect(pageMosaicPass(page(mosaic), pageAssets)?.pictures).toEqual(pictures);
  });

  it("fails the page, naming the picture, when the mask cannot be decoded", async () => {
    await expect(render(page(both), assets("blob:broken-mask", "blob:bars"))).rejects.toThrow(
      "image could not be decoded: blob:broken-mask",
    );
  });
});
