// The parts of a pack-asset layer that name its artwork.

import type { ImageLayer } from "../../document/schema";
import type { AssetOrientation } from "../../packs";

export interface ArtworkRef {
  packId: string;
  assetId: string;
  orientation: AssetOrientation;
}

/** The artwork a layer shows: its `svgSource` split at "/" and its orientation, "vertical" when absent. */
export function artworkOf(layer: PackAssetLayer): ArtworkRef {
  const slash = layer.svgSource.indexOf("/");
  return {
    packId: layer.svgSource.slice(0, slash),
    assetId: layer.svgSource.slice(slash + 1),
    orientation: layer.orientation ?? "vertical",
  };
}

export type PackAssetLayer = ImageLayer & { svgSource: string };

export function isPackAssetLayer(layer: { type: string; svgSource?: string }): layer is PackAssetLayer {
  return layer.type === "image" && layer.svgSource !== undefined;
}

/** The gradient as it appears in cache keys: its colours and angle, or "solid" without one. */
export function gradientKey(gradient: ImageLayer["colorGradient"]): string {
  return gradient ? `${gradient.from}-${gradient.to}-${gradient.angle}` : "solid";
}
