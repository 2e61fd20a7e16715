// Picture sources for rendering pages outside the live editor (the export of all pages): each run
// makes its own resolvers, which read and recolour each distinct artwork style once, whatever page
// asks, and await the artwork instead of drawing only what happens to be loaded.

import type { ImageLayer, Layer } from "../document/schema";
import type { ProjectAssets } from "../document/projectAssets";
import { pageAssetsOf } from "../document/projectAssets";
import {
  artworkOf,
  isPackAssetLayer,
  type PackAssetLayer,
  layerStyleKey,
  assetSilhouetteMask,
  recolorAssetSvg,
} from "../lettering";
import { bubbleFillOpacity, type AssetCategories } from "../document/bubbleOpacity";
import type { BubblePart } from "../lettering";
import { readPackAssetSvg } from "../packs";

type Pending = Promise<string | null>;

/** Reads a layer's artwork; null (never a failure) when it cannot be read or made into a picture. */
function artworkPicture(layer: PackAssetLayer, make: (svg: string) => string): Pending {
  const { packId, assetId } = artworkOf(layer);
  return readPackAssetSvg(packId, assetId, layer.orientation ?? "vertical")
    .then(make, () => null)
    .catch(() => null);
}

function installedArtwork(layer: Layer, installedPackIds: ReadonlySet<string>): layer is PackAssetLayer {
  return isPackAssetLayer(layer) && installedPackIds.has(artworkOf(layer).packId);
}

/** Page id to the image resolver of that page, sharing one cache of recoloured artwork across pages. */
export function rasterImageSource(
  assets: ProjectAssets,
  installedPackIds: ReadonlySet<string>,
  assetCategories: AssetCategories,
): (pageId: string) => (layer: ImageLayer) => Pending {
  const cache = new Map<string, Pending>();
  return (pageId) => async (layer) => {
    if (!isPackAssetLayer(layer)) return pageAssetsOf(assets, pageId).images.get(layer.id)?.previewUrl ?? null;
    const key = layerStyleKey(layer, assetCategories);
    const known = cache.get(key);
    if (known) return known;
    if (!installedArtwork(layer, installedPackIds)) return null;
    // Cached while pending, so concurrent requests for one style share one read.
    const pending = artworkPicture(
      layer,
      (svg) =>
        recolorAssetSvg(
          svg,
          layer.color ?? "#161616",
          layer.outlineColor ?? "#ffffff",
          layer.outlineWidth ?? 0,
          layer.colorGradient,
          bubbleFillOpacity(layer, assetCategories),
        ).src,
    );
    cache.set(key, pending);
    return pending;
  };
}

/** The fill, outline and silhouette pictures of bubbles for one run. */
export function rasterBubblePartSource(
  installedPackIds: ReadonlySet<string>,
): (layer: Layer, part: BubblePart) => Pending {
  const cache = new Map<string, Pending>();
  const noCategories: AssetCategories = new Map();
  return async (layer, part) => {
    if (!installedArtwork(layer, installedPackIds)) return null;
    const outlineWidth = layer.outlineWidth ?? 0;
    const key =
      part === "mask"
        ? `mask:${layer.svgSource}:${layer.orientation ?? "vertical"}:${outlineWidth}`
        : `${part}:${layerStyleKey(layer, noCategories)}`;
    const known = cache.get(key);
    if (known) return known;
    const pending = artworkPicture(layer, (svg) =>
      part === "mask"
        ? assetSilhouetteMask(svg, outlineWidth, "transparent")
        : recolorAssetSvg(
            svg,
            layer.color ?? "#161616",
            layer.outlineColor ?? "#ffffff",
            outlineWidth,
            layer.colorGradient,
            undefined,
            part,
          ).src,
    );
    cache.set(key, pending);
    return pending;
  };
}
