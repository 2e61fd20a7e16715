// A speech bubble's opacity applies to its fill only: its outline stays opaque, so the text inside
// a translucent bubble keeps a clear edge. Every other layer is drawn whole at its opacity.

import type { Layer } from "./schema";
/** What an asset is: drawn lettering ("sfx", shown as tavrinok), an effect or a speech bubble. */
export type AssetKind = "sfx" | "effect" | "bubble";
/** The kind of each installed asset, by its key. */
export type AssetCategories = ReadonlyMap<string, AssetKind>;

/** An image layer showing pack artwork that the registry files under "bubble". */
export function isBubbleLayer(layer: Layer, assetCategories: AssetCategories): boolean {
  return layer.type === "image" && layer.svgSource !== undefined && assetCategories.get(layer.svgSource) === "bubble";
}

/** A translucent bubble's opacity, which goes into its fill; undefined for everything else. */
export function bubbleFillOpacity(layer: Layer, assetCategories: AssetCategories): number | undefined {
  if (!isBubbleLayer(layer, assetCategories)) return undefined;
  return layer.opacity !== undefined && layer.opacity < 1 ? layer.opacity : undefined;
}

/** The alpha a layer is drawn at as a whole: 1 for a bubble, whose translucency lives in its fill. */
export function layerAlpha(layer: Layer, assetCategories: AssetCategories): number {
  return isBubbleLayer(layer, assetCategories) ? 1 : (layer.opacity ?? 1);
}
