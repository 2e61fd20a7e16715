import { describe, expect, it, vi } from "vitest";
import type { Layer, Page } from "../document/schema";
import type { PageAssets } from "../document/projectAssets";
import { EMPTY_PAGE_ASSETS } from "../document/projectAssets";
import { pagePictures } from "./pagePictures";
import type { PageRenderRequest } from "../rendering";

const picture = (id: string, extra: Partial<Layer> = {}) =>
  ({ id, type: "image", x: 0, y: 0, scale: 1, rotation: 0, width: 10, height: 10, ...extra }) as Layer;

// A page with a panel picture, a project picture, pack artwork and a hidden picture.
function request(n: number, shared = "shared.png"): PageRenderRequest {
  const page: Page = {
    id: `p${n}`,
    canvas: { width: 100, height: 100 },
    template: {
      id: "t",
      panels: [
        {
          id: "panel",
          points: [],
          offsetX: 0,
          offsetY: 0,
          scale: 1,
          rotation: 0,
          imageFile: "x",
          imageWidth: 4,
          imageHeight: 3,
        },
      ],
    },
    layers: [picture("photo"), picture("art", { svgSource: "pack/bubble" }), picture("gone", { hidden: true })],
  } as Page;
  const assets = {
    ...EMPTY_PAGE_ASSETS,
    images: new Map([["panel", { previewUrl: shared }]]),
  } as unknown as PageAssets;
  return {
    page,
    assets,
    format: "png",
    assetCategories: new Map(),
    resolveImageSrc: async (layer) =>
      layer.svgSource ? "data:art" : layer.id === "gone" ? "gone.png" : `photo-${n}.png`,
  };
}

function loader(failing: string[] = []) {
  const loads: string[] = [];
  const load = vi.fn(async (src: string) => {
    loads.push(src);
    if (failing.includes(src)) throw new Error(`no ${src}`);
    return { src, decode: async () => {} } as unknown as HTMLImageElement;
  });
  return { loads, pictures: pagePictures(load) };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the pictures of an export run", () => {
  it("loads a page's pictures ahead once, and lets the page's own go when it is drawn while artwork stays", async () => {
    const { loads, pictures } = loader();
    pictures.prefetch(1, request(1));
    pictures.prefetch(2, request(2));
    pictures.prefetch(1, request(1));
    await settle();
    expect(loads.sort()).toEqual(["data:art", "photo-1.png", "photo-2.png", "shared.png"]);

    // Drawing page 1 finds every picture loaded; releasing it keeps what page 2 still needs.
    const drawn = await Promise.all(["shared.png", "photo-1.png", "data:art"].map(pictures.load));
    expect(drawn.map((image) => image.src)).toEqual(["shared.png", "photo-1.png", "data:art"]);
    expect(loads).toHaveLength(4);
    pictures.release(1);
    await Promise.all(["shared.png", "photo-2.png", "data:art"].map(pictures.load));
    expect(loads).toHaveLength(4);

    await pictures.load("photo-1.png");
    expect(loads.filter((src) => src === "photo-1.png")).toHaveLength(2);
    const artLoads = () => loads.filter((src) => src === "data:art").length;
    pictures.release(2);
    await pictures.load("data:art");
    expect(artLoads()).toBe(1);
    pictures.clear();
    await pictures.load("data:art");
    expect(artLoads()).toBe(2);
  });

  it("leaves a failing picture to the page that draws it, with its own error", async () => {
    const { pictures } = loader(["photo-3.png"]);
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    try {
      pictures.prefetch(3, request(3));
      await settle();
      await expect(pictures.load("photo-3.png")).rejects.toThrow("no photo-3.png");
      await settle();
      expect(unhandled).not.toHaveBeenCalled();
    } finally {
      process.off("unhandledRejection", unhandled);
    }
  });

  it("loads the pictures of the page's mosaic ahead with the page's own", async () => {
    const { loads, pictures } = loader();
    pictures.prefetch(1, { ...request(1), mosaic: { pictures: ["mask.png", "bars.png"], draw: async () => {} } });
    await settle();
    expect(loads).toEqual(expect.arrayContaining(["mask.png", "bars.png"]));
    pictures.release(1);
    await pictures.load("mask.png");
    expect(loads.filter((src) => src === "mask.png")).toHaveLength(2);
  });

  it("adds nothing for a page that was drawn before its sources were known", async () => {
    const { loads, pictures } = loader();
    pictures.prefetch(1, request(1));
    pictures.release(1);
    await settle();
    expect(loads).toEqual([]);
  });
});
