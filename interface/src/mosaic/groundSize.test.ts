import { describe, expect, it } from "vitest";
import type { Page } from "../document/schema";
import type { AssetFile, PageAssets } from "../document/projectAssets";
import { surfaceSteps } from "./groundPlan";
import { groundSize, pictureDecodeSize, pngHeaderSize } from "./groundSize";

describe("the size the mosaic ground is made at", () => {
  it("is the page's canvas, whole pixels and never empty", () => {
    expect(groundSize({ width: 2508, height: 3541 })).toEqual({ width: 2508, height: 3541 });
    expect(groundSize({ width: 1066.4, height: 0.2 })).toEqual({ width: 1066, height: 1 });
  });

  it.each([
    [
      "a print-size picture shown at a fifth",
      { width: 1200, height: 1600 },
      { width: 6000, height: 8000 },
      [1200, 1600],
    ],
    ["a fractional size, rounded up", { width: 1000.2, height: 1333.33 }, { width: 6000, height: 8000 }, [1001, 1334]],
    ["a picture shown larger than itself", { width: 900, height: 600 }, { width: 300, height: 200 }, [300, 200]],
    ["a picture of unknown size", { width: 900, height: 600 }, null, [900, 600]],
    ["a mirrored picture", { width: -120, height: 80 }, { width: 600, height: 400 }, [120, 80]],
    ["a picture shown smaller than a pixel", { width: 0.1, height: 0 }, { width: 600, height: 400 }, [1, 1]],
  ])("decodes %s at the size it is drawn", (_, drawn, natural, [width, height]) => {
    expect(pictureDecodeSize(drawn, natural)).toEqual({ width, height });
  });

  it("reads a PNG's size from its header and nothing from other files", () => {
    const png = new Uint8Array(24);
    png.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
    new DataView(png.buffer).setUint32(16, 6000);
    new DataView(png.buffer).setUint32(20, 8000);
    expect(pngHeaderSize(png)).toEqual({ width: 6000, height: 8000 });
    expect(pngHeaderSize(png.subarray(0, 20))).toBeNull();
    expect(pngHeaderSize(new Uint8Array([0xff, 0xd8, 0xff, 0xe0, ...new Array(20).fill(0)]))).toBeNull();
  });
});

describe("the surface of a ground plan", () => {
  const file = (url: string) => ({ previewUrl: url }) as AssetFile;
  const square = (x: number): [number, number][] => [
    [x, 0],
    [x + 500, 0],
    [x + 500, 700],
    [x, 700],
  ];

  it("names each panel's picture by its URL with the picture's own size and placement, then the frame lines", () => {
    const page = {
      id: "page-1",
      canvas: { width: 1000, height: 700 },
      backgroundColor: "#ffeedd",
      layers: [],
      template: {
        id: "two",
        printPreset: "B5",
        panels: [
          {
            id: "left",
            points: square(0),
            imageFile: "pages/page-1/images/left.png",
            imageWidth: 6000,
            imageHeight: 8000,
            offsetX: -20,
            offsetY: -10,
            scale: 0.1,
            scaleY: 0.12,
            rotation: 3,
            crop: { x: 0, y: 0, width: 3000, height: 8000 },
          },
          { id: "right", points: square(500), offsetX: 0, offsetY: 0, scale: 1, rotation: 0 },
        ],
      },
    } as unknown as Page;
    const assets: PageAssets = {
      background: null,
      images: new Map([["left", file("app://pictures/7")]]),
      mosaicMask: null,
      mosaicNori: null,
    };
    const steps = surfaceSteps(page, assets);
    expect(steps.map((step) => step.kind)).toEqual(["fill", "panel", "panel", "frame"]);
    expect(steps[1]).toMatchObject({
      kind: "panel",
      points: square(0),
      picture: {
        url: "app://pictures/7",
        natural: { width: 6000, height: 8000 },
        placement: {
          offsetX: -20,
          offsetY: -10,
          scaleX: 0.1,
          scaleY: 0.12,
          rotation: 3,
          crop: { x: 0, y: 0, width: 3000, height: 8000 },
        },
      },
    });
    expect(steps[2]).toMatchObject({ kind: "panel", picture: null });
    // The shared middle edge is drawn once for each panel; the canvas sides not at all.
    expect(steps[3]).toMatchObject({ kind: "frame", edges: [square(0).slice(1, 3), [square(500)[3], square(500)[0]]] });
  });

  it("stretches a background without a placement over the canvas", () => {
    const page = { id: "page-1", canvas: { width: 800, height: 600 }, layers: [] } as unknown as Page;
    const assets: PageAssets = {
      background: file("blob:app/1"),
      images: new Map(),
      mosaicMask: null,
      mosaicNori: null,
    };
    expect(surfaceSteps(page, assets)).toEqual([
      { kind: "picture", picture: { url: "blob:app/1", natural: null, placement: null } },
    ]);
  });
});
