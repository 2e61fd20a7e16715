// The separate images of a bubble's fill, its outline ring and its silhouette, for raster drawing
// of translucent bubbles. Built only from artwork already in the page's artwork cache (never
// loaded from here) and kept for the life of the page.

import type { Layer } from "../../document/schema";
import { peekPackAssetSvg } from "../../packs";
import { artworkOf, gradientKey, isPackAssetLayer, type PackAssetLayer } from "./assetKey";
import { assetSilhouetteMask, recolorAssetSvg, type AssetPart, type MaskGround } from "./recolorAssetSvg";

export type BubblePart = AssetPart | "mask";

const partImages = new Map<string, string>();

function cachedArtwork(layer: PackAssetLayer): string | undefined {
  const { packId, assetId, orientation } = artworkOf(layer);
  return peekPackAssetSvg(packId, assetId, orientation);
}

/** The fill or outline image of a pack-asset layer in its colours, or undefined while its artwork is not cached. */
export function bubblePartImage(layer: PackAssetLayer, part: AssetPart): string | undefined {
  const key = [
    part,
    layer.svgSource,
    layer.orientation ?? "vertical",
    layer.color ?? "",
    gradientKey(layer.colorGradient),
    layer.outlineColor ?? "",
    layer.outlineWidth ?? 0,
  ].join(":");
  const known = partImages.get(key);
  if (known !== undefined) return known;
  const svg = cachedArtwork(layer);
  if (svg === undefined) return undefined;
  const { src } = recolorAssetSvg(
    svg,
    layer.color ?? "#161616",
    layer.outlineColor ?? "#ffffff",
    layer.outlineWidth ?? 0,
    layer.colorGradient,
    undefined,
    part,
  );
  partImages.set(key, src);
  return src;
}

/** The silhouette of a pack-asset layer on the given ground, or undefined while its artwork is not cached. */
export function bubbleMaskImage(layer: PackAssetLayer, ground: MaskGround): string | undefined {
  const key = `mask:${layer.svgSource}/${layer.orientation ?? "vertical"}:${layer.outlineWidth ?? 0}:${ground}`;
  const known = partImages.get(key);
  if (known !== undefined) return known;
  const svg = cachedArtwork(layer);
  if (svg === undefined) return undefined;
  const src = assetSilhouetteMask(svg, layer.outlineWidth ?? 0, ground);
  partImages.set(key, src);
  return src;
}

/** The part resolver handed to raster drawing: "mask" is the silhouette on a transparent ground. */
export async function resolveBubblePartSrc(layer: Layer, part: BubblePart): Promise<string | undefined> {
  if (!isPackAssetLayer(layer)) return undefined;
  return part === "mask" ? bubbleMaskImage(layer, "transparent") : bubblePartImage(layer, part);
}
