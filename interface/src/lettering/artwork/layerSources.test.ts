import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ImageLayer, Layer, TextLayer } from "../../document/schema";
import { createAssetFile, type AssetFile } from "../../document/projectAssets";
import type { AssetKind } from "../../packs/manifest";
import { deferred, installFakeHost, removeFakeHost } from "../../shared/testing/fakeHost";
import type { ArtworkRef } from "./assetKey";
import { bubbleFillOpacity, layerAlpha } from "../../document/bubbleOpacity";
import { artworkToLoad, computeLayerSources, layerSourceResolver, type LayerSourceInputs } from "./layerSources";
import { useLayerSources } from "./useLayerSources";

const ARTWORK = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M0 0"/></svg>';

function assetLayer(id: string, svgSource: string, changes: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id,
    type: "image",
    name: id,
    x: 0,
    y: 0,
    scale: 1,
    rotation: 0,
    svgSource,
    width: 10,
    height: 10,
    ...changes,
  };
}

const textLayer: TextLayer = {
  id: "text",
  type: "text",
  name: "t",
  x: 0,
  y: 0,
  scale: 1,
  rotation: 0,
  text: "t",
  font: "f",
  size: 20,
  fill: "#000000",
  stroke: "#ffffff",
  strokeWidth: 0,
  orientation: "vertical",
  align: "start",
  lineJoin: "round",
};

const raster: ImageLayer = {
  id: "raster",
  type: "image",
  name: "r",
  x: 0,
  y: 0,
  scale: 1,
  rotation: 0,
  imageFile: "pages/p/r.png",
  width: 5,
  height: 5,
};
const categories = new Map<string, AssetKind>([
  ["pack-a/bubble", "bubble"],
  ["pack-a/don", "sfx"],
]);
const images = new Map<string, AssetFile>([
  ["raster", { ...createAssetFile("pages/p/r.png", new Uint8Array()), previewUrl: "blob:raster" }],
]);

function inputs(layers: Layer[], installed = ["pack-a"]): LayerSourceInputs {
  return { layers, images, installedPackIds: new Set(installed), assetCategories: categories };
}

const everythingCached = (artwork: ArtworkRef) => (artwork.packId === "pack-a" ? ARTWORK : undefined);
const decoded = (src: string | undefined) => decodeURIComponent(src ?? "");

describe("bubble opacity", () => {
  it.each([
    ["a translucent bubble", assetLayer("b", "pack-a/bubble", { opacity: 0.4 }), 0.4, 1],
    ["an opaque bubble", assetLayer("b", "pack-a/bubble"), undefined, 1],
    ["translucent lettering", assetLayer("d", "pack-a/don", { opacity: 0.4 }), undefined, 0.4],
    ["a translucent raster layer", { ...raster, opacity: 0.3 }, undefined, 0.3],
    ["text", textLayer, undefined, 1],
  ])("%s: fill opacity %s, drawn at alpha %d", (_, layer, fillOpacity, alpha) => {
    expect(bubbleFillOpacity(layer, categories)).toBe(fillOpacity);
    expect(layerAlpha(layer, categories)).toBe(alpha);
  });
});

describe("computeLayerSources", () => {
  it("recolours cached artwork of installed packs in each layer's style, a bubble's opacity in its fill", () => {
    const layers = [
      assetLayer("don", "pack-a/don", { color: "#ff0000", opacity: 0.5 }),
      assetLayer("bubble", "pack-a/bubble", { opacity: 0.5, outlineWidth: 4 }),
      assetLayer("missing", "pack-b/don"),
      textLayer,
      raster,
    ];
    const sources = computeLayerSources(inputs(layers), new Map(), everythingCached);
    expect([...sources.keys()]).toEqual(["don", "bubble"]);
    expect(decoded(sources.get("don")?.src)).toContain("fill:#ff0000 !important;stroke:none !important}");
    expect(decoded(sources.get("bubble")?.src)).toContain(
      "fill:#161616 !important;stroke:none !important;fill-opacity:0.5 !important",
    );
    expect(decoded(sources.get("bubble")?.src)).toContain('mask="url(#tvk-fill-knockout)"');

    const resolve = layerSourceResolver(sources, images);
    expect(resolve(layers[0])).toBe(sources.get("don")?.src);
    expect(resolve(layers[2])).toBeUndefined();
    expect(resolve(textLayer)).toBeUndefined();
    expect(resolve(raster)).toBe("blob:raster");
    expect(resolve({ ...raster, id: "no-bytes" })).toBeUndefined();
  });

  it("keeps the very source of a layer whose style key is unchanged and recolours only what changed", () => {
    const first = computeLayerSources(
      inputs([assetLayer("a", "pack-a/don"), assetLayer("b", "pack-a/don")]),
      new Map(),
      everythingCached,
    );
    const moved = [
      assetLayer("a", "pack-a/don", { x: 50, scale: 3 }),
      assetLayer("b", "pack-a/don", { outlineWidth: 2 }),
    ];
    const second = computeLayerSources(inputs(moved), first, everythingCached);
    expect(second.get("a")).toBe(first.get("a"));
    expect(second.get("b")).not.toBe(first.get("b"));
    const third = computeLayerSources(inputs([moved[1]]), second, everythingCached);
    expect([...third.keys()]).toEqual(["b"]);
    expect(third.get("b")).toBe(second.get("b"));
  });

  it("a layer's pack uninstalled loses its source; the layer itself is untouched", () => {
    const layer = assetLayer("a", "pack-a/don");
    const before = computeLayerSources(inputs([layer]), new Map(), everythingCached);
    const after = computeLayerSources(inputs([layer], []), before, everythingCached);
    expect(after.size).toBe(0);
    expect(layer).toEqual(assetLayer("a", "pack-a/don"));
  });
});

describe("artworkToLoad", () => {
  it("lists each uncached artwork of an installed pack once, by asset and orientation", () => {
    const layers = [
      assetLayer("a", "pack-a/don"),
      assetLayer("b", "pack-a/don", { orientation: "vertical" }),
      assetLayer("c", "pack-a/don", { orientation: "horizontal" }),
      assetLayer("d", "pack-b/don"),
      assetLayer("e", "pack-a/cached"),
    ];
    const peek = (artwork: ArtworkRef) => (artwork.assetId === "cached" ? ARTWORK : undefined);
    expect(artworkToLoad(inputs(layers), peek)).toEqual([
      { packId: "pack-a", assetId: "don", orientation: "vertical" },
      { packId: "pack-a", assetId: "don", orientation: "horizontal" },
    ]);
  });
});

describe("useLayerSources", () => {
  afterEach(removeFakeHost);

  // The artwork cache lives as long as the module: each test uses asset ids of its own.
  it("loads shared artwork once, shows it when it arrives and keeps its source across unrelated renders", async () => {
    const answer = deferred<string>();
    const host = installFakeHost({ read_pack_asset: () => answer.promise });
    const layers = [assetLayer("a", "pack-a/hook-once"), assetLayer("b", "pack-a/hook-once")];
    const { result, rerender } = renderHook((props: LayerSourceInputs) => useLayerSources(props), {
      initialProps: inputs(layers),
    });
    expect(result.current(layers[0])).toBeUndefined();
    rerender(inputs([...layers]));
    expect(host.callsOf("read_pack_asset")).toEqual([
      { packId: "pack-a", assetId: "hook-once", orientation: "vertical" },
    ]);

    await act(async () => answer.resolve(ARTWORK));
    await waitFor(() => expect(result.current(layers[0])).toMatch(/^data:image\/svg\+xml/));
    const shown = result.current(layers[0]);
    rerender(inputs([{ ...layers[0], x: 99 }, layers[1]]));
    expect(result.current(layers[0])).toBe(shown);
    expect(host.callsOf("read_pack_asset")).toHaveLength(1);
  });

  it("logs a failed load under the asset key, leaves the layer without a source and asks again next time", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    let fail = true;
    const host = installFakeHost({
      read_pack_asset: () => {
        if (fail) throw "I/O error: gone";
        return ARTWORK;
      },
    });
    const layer = assetLayer("a", "pack-a/hook-fails");
    const { result, rerender } = renderHook((props: LayerSourceInputs) => useLayerSources(props), {
      initialProps: inputs([layer]),
    });
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith("sfx resolve failed for pack-a/hook-fails", "I/O error: gone"),
    );
    expect(result.current(layer)).toBeUndefined();

    fail = false;
    const horizontal = { ...layer, orientation: "horizontal" as const };
    rerender(inputs([horizontal]));
    await waitFor(() => expect(result.current(horizontal)).toMatch(/^data:/));
    expect(host.callsOf("read_pack_asset")).toHaveLength(2);
    error.mockRestore();
  });

  it("loads nothing for a pack that is not installed, and loads it once the pack is", async () => {
    const host = installFakeHost({ read_pack_asset: () => ARTWORK });
    const layer = assetLayer("a", "pack-c/hook-later");
    const { result, rerender } = renderHook((props: LayerSourceInputs) => useLayerSources(props), {
      initialProps: inputs([layer], []),
    });
    await act(async () => {});
    expect(host.callsOf("read_pack_asset")).toEqual([]);
    rerender(inputs([layer], ["pack-c"]));
    await waitFor(() => expect(result.current(layer)).toMatch(/^data:/));
  });
});
