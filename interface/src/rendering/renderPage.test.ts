import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ImageLayer, Layer, Page, PageTemplate } from "../document/schema";
import { EMPTY_PAGE_ASSETS } from "../document/projectAssets";
import { recordingContext, type RecordingContext } from "../lettering/raster/recordingContext";
import { frameLineWidth } from "../panels/templates/templates";
import { drawPageCanvas, renderPageBlob, type PageCanvasInput } from "./renderPage";

vi.mock("../shared/loadImage", () => ({
  loadImage: async (src: string) => ({ src, naturalWidth: 40, naturalHeight: 20, width: 40, height: 20 }),
}));

interface FakeCanvas {
  width: number;
  height: number;
  recording: RecordingContext;
  encoded: { type: string; quality: unknown }[];
  encodedSizes: number[][];
}
let canvases: FakeCanvas[] = [];

beforeEach(() => {
  canvases = [];
  const createElement = document.createElement.bind(document);
  vi.spyOn(document, "createElement").mockImplementation(((tag: string) => {
    if (tag !== "canvas") return createElement(tag);
    const canvas = { width: 0, height: 0, encoded: [], encodedSizes: [] } as unknown as FakeCanvas & HTMLCanvasElement;
    canvas.recording = recordingContext(canvas);
    Object.assign(canvas, {
      getContext: () => canvas.recording.context,
      toBlob: (done: BlobCallback, type: string, quality: unknown) => {
        canvas.encoded.push({ type, quality });
        canvas.encodedSizes.push([canvas.width, canvas.height]);
        done(new Blob(["x"], { type }));
      },
    });
    canvases.push(canvas);
    return canvas;
  }) as typeof document.createElement);
});
afterEach(() => vi.restoreAllMocks());

const DRAWING = new Set(["fill", "fillRect", "drawImage", "stroke", "fillText", "strokeText", "putImageData"]);
const drawingCalls = (recording: RecordingContext) =>
  recording.log.flatMap((entry) => (entry.kind === "call" && DRAWING.has(entry.name) ? [entry.name] : []));

const emptyPage: Page = { id: "p", canvas: { width: 1066, height: 1491 }, layers: [] };
const input = (extra: Partial<PageCanvasInput> = {}): PageCanvasInput => ({
  canvasWidth: 1066,
  canvasHeight: 1491,
  layers: [],
  format: "png",
  resolveImageSrc: async () => null,
  assetCategories: new Map(),
  ...extra,
});

describe("an empty page", () => {
  it("is a fully transparent PNG of the canvas size, whose pixels are let go once encoded", async () => {
    const blob = await renderPageBlob({
      page: emptyPage,
      assets: EMPTY_PAGE_ASSETS,
      format: "png",
      resolveImageSrc: async () => null,
      assetCategories: new Map(),
    });
    const [canvas] = canvases;
    expect(canvas.encodedSizes).toEqual([[1066, 1491]]);
    expect([canvas.width, canvas.height]).toEqual([0, 0]);
    expect(drawingCalls(canvas.recording)).toEqual([]);
    expect(blob.type).toBe("image/png");
    expect(canvas.encoded).toEqual([{ type: "image/png", quality: undefined }]);
  });

  it("is an all-white JPEG", async () => {
    const blob = await renderPageBlob({
      page: emptyPage,
      assets: EMPTY_PAGE_ASSETS,
      format: "jpeg",
      resolveImageSrc: async () => null,
      assetCategories: new Map(),
    });
    const [canvas] = canvases;
    expect(drawingCalls(canvas.recording)).toEqual(["fillRect"]);
    expect(canvas.recording.calls("fillRect")).toEqual([[0, 0, 1066, 1491]]);
    expect(canvas.recording.stateAt("fillRect", "fillStyle")).toEqual(["#ffffff"]);
    expect(blob.type).toBe("image/jpeg");
    expect(canvas.encoded[0].quality).toBe(0.94);
  });

  it("is at least one pixel at any scale", async () => {
    await drawPageCanvas(input({ pixelScale: 1e-4 }));
    expect([canvases[0].width, canvases[0].height]).toEqual([1, 1]);
  });
});

describe("panels and frame lines", () => {
  // Two panels side by side across the whole canvas: only the shared inner edges are off the border.
  const template = (printPreset?: "B5"): PageTemplate => ({
    id: "t",
    printPreset,
    panels: [
      {
        id: "a",
        points: [
          [0, 0],
          [500, 0],
          [500, 1491],
          [0, 1491],
        ],
        offsetX: 0,
        offsetY: 0,
        scale: 1,
        rotation: 0,
      },
      {
        id: "b",
        points: [
          [520, 0],
          [1066, 0],
          [1066, 1491],
          [520, 1491],
        ],
        offsetX: 0,
        offsetY: 0,
        scale: 1,
        rotation: 0,
        imageFile: "pages/p/b.png",
      },
    ],
  });

  it("strokes each edge off the canvas border with a paper", async () => {
    await drawPageCanvas(input({ template: template("B5"), resolvePanelImageSrc: () => "blob:b" }));
    const { recording } = canvases[0];
    expect(recording.calls("stroke")).toHaveLength(2);
    expect(recording.calls("moveTo").slice(-2)).toEqual([
      [500, 0],
      [520, 1491],
    ]);
    expect(recording.stateAt("stroke", "strokeStyle")).toEqual(["#231815", "#231815"]);
    expect(recording.stateAt("stroke", "lineWidth")).toEqual([frameLineWidth("B5", 1066), frameLineWidth("B5", 1066)]);
    expect(recording.stateAt("stroke", "lineCap")).toEqual(["square", "square"]);
    // Both panels grey; the one naming a picture without its size gets no picture.
    expect(recording.stateAt("fill", "fillStyle")).toEqual(["#dcdddd", "#dcdddd"]);
    expect(recording.calls("drawImage")).toEqual([]);
  });

  it("clips a panel's picture to its panel, and leaves empty panels unclipped", async () => {
    const withPicture = template();
    withPicture.panels[1] = { ...withPicture.panels[1], imageWidth: 40, imageHeight: 20 };
    await drawPageCanvas(input({ template: withPicture, resolvePanelImageSrc: () => "blob:b" }));
    const order = canvases[0].recording.log.flatMap((entry) =>
      entry.kind === "call" && ["fill", "clip", "drawImage", "restore"].includes(entry.name) ? [entry.name] : [],
    );
    expect(order).toEqual(["fill", "restore", "fill", "clip", "drawImage", "restore"]);
  });

  it("draws no frame lines without a paper", async () => {
    await drawPageCanvas(input({ template: template() }));
    expect(canvases[0].recording.calls("stroke")).toEqual([]);
  });
});

describe("layers", () => {
  const picture = (id: string, extra: Partial<ImageLayer> = {}): Layer => ({
    id,
    type: "image",
    name: id,
    x: 100,
    y: 50,
    scale: 2,
    rotation: 0,
    width: 40,
    height: 20,
    imageFile: `pages/p/${id}.png`,
    ...extra,
  });

  it("leaves out hidden layers and layers without a source, and draws the rest centred at their place", async () => {
    const sources: Record<string, string | null> = { shown: "blob:shown", missing: null, hidden: "blob:hidden" };
    await drawPageCanvas(
      input({
        layers: [picture("missing"), picture("hidden", { hidden: true }), picture("shown")],
        resolveImageSrc: async (layer) => sources[layer.id],
      }),
    );
    const { recording } = canvases[0];
    expect(recording.calls("drawImage")).toEqual([[expect.objectContaining({ src: "blob:shown" }), -20, -10, 40, 20]]);
    expect(recording.calls("translate").at(-1)).toEqual([100, 50]);
  });

  it("fails the page when a picture cannot be decoded", async () => {
    vi.spyOn(await import("../shared/loadImage"), "loadImage").mockRejectedValueOnce(new Event("error"));
    await expect(
      drawPageCanvas(input({ layers: [picture("shown")], resolveImageSrc: async () => "blob:broken" })),
    ).rejects.toThrow("blob:broken");
  });
});
