// Every layer of the page as an image source for the stage, the layers panel and the page
// thumbnails: pack artwork recoloured in the layer's style, raster layers from the page's images.
// Recolouring parses and serialises a whole document, so a source is kept for as long as its
// layer's style key stays the same; the stage then never reloads an unchanged picture.

import type { Layer } from "../../document/schema";
import { peekPackAssetSvg } from "../../packs";
import type { AssetFile } from "../../document/projectAssets";
import { artworkOf, gradientKey, isPackAssetLayer, type ArtworkRef, type PackAssetLayer } from "./assetKey";
import { bubbleFillOpacity, type AssetCategories } from "../../document/bubbleOpacity";
import { recolorAssetSvg } from "./recolorAssetSvg";

export interface LayerSourceInputs {
  layers: readonly Layer[];
  /** The page's stored images by layer id. */
  images: ReadonlyMap<string, AssetFile>;
  installedPackIds: ReadonlySet<string>;
  assetCategories: AssetCategories;
}

export interface ComputedSource {
  key: string;
  src: string;
}

/** Computed artwork sources by layer id. */
export type LayerSources = ReadonlyMap<string, ComputedSource>;

export type PeekArtwork = (artwork: ArtworkRef) => string | undefined;

export const peekCachedArtwork: PeekArtwork = ({ packId, assetId, orientation }) =>
  peekPackAssetSvg(packId, assetId, orientation);

/** A pack-asset layer whose pack is installed. */
function availableAssetLayers(inputs: LayerSourceInputs): PackAssetLayer[] {
  return inputs.layers.filter(
    (layer): layer is PackAssetLayer => isPackAssetLayer(layer) && inputs.installedPackIds.has(artworkOf(layer).packId),
  );
}

/** Everything the recoloured picture of a layer depends on besides its artwork. */
export function layerStyleKey(layer: PackAssetLayer, assetCategories: AssetCategories): string {
  return [
    `${layer.svgSource}/${layer.orientation ?? "vertical"}`,
    bubbleFillOpacity(layer, assetCategories) ?? "",
    layer.color,
    gradientKey(layer.colorGradient),
    layer.outlineColor,
    layer.outlineWidth,
  ].join(":");
}

/**
 * The sources of the available layers whose artwork is cached. A layer whose key is unchanged since
 * `previous` keeps its source; only the current layers' sources are retained.
 */
export function computeLayerSources(
  inputs: LayerSourceInputs,
  previous: LayerSources,
  peek: PeekArtwork = peekCachedArtwork,
): LayerSources {
  const next = new Map<string, ComputedSource>();
  for (const layer of availableAssetLayers(inputs)) {
    const svg = peek(artworkOf(layer));
    if (svg === undefined) continue;
    const key = layerStyleKey(layer, inputs.assetCategories);
    const known = previous.get(layer.id);
    if (known?.key === key) {
      next.set(layer.id, known);
      continue;
    }
    const { src } = recolorAssetSvg(
      svg,
      layer.color ?? "#161616",
      layer.outlineColor ?? "#ffffff",
      layer.outlineWidth ?? 0,
      layer.colorGradient,
      bubbleFillOpacity(layer, inputs.assetCategories),
    );
    next.set(layer.id, { key, src });
  }
  return next;
}

/**
 * What the artwork loading watches: the artwork (asset key and orientation) of every available
 * layer, and the installed packs. Loading starts again only when this changes.
 */
export function artworkWatchKey(inputs: LayerSourceInputs): string {
  const artwork = availableAssetLayers(inputs).map((layer) => `${layer.svgSource}/${layer.orientation ?? "vertical"}`);
  return JSON.stringify([artwork, [...inputs.installedPackIds].sort()]);
}

/** Each distinct artwork of an available layer that is not cached yet, once. */
export function artworkToLoad(inputs: LayerSourceInputs, peek: PeekArtwork = peekCachedArtwork): ArtworkRef[] {
  const wanted = new Map<string, ArtworkRef>();
  for (const layer of availableAssetLayers(inputs)) {
    const artwork = artworkOf(layer);
    const key = `${layer.svgSource}/${artwork.orientation}`;
    if (!wanted.has(key) && peek(artwork) === undefined) wanted.set(key, artwork);
  }
  return [...wanted.values()];
}

/**
 * Layer to the image source that shows it: undefined for text, for artwork not loaded yet or of a
 * pack not installed, and for a raster layer without a stored image.
 */
export function layerSourceResolver(
  sources: LayerSources,
  images: ReadonlyMap<string, AssetFile>,
): (layer: Layer) => string | undefined {
  return (layer) => {
    if (layer.type === "text") return undefined;
    if (layer.svgSource !== undefined) return sources.get(layer.id)?.src;
    return images.get(layer.id)?.previewUrl;
  };
}
