// What the lettering folder offers the other features.
export { artworkOf, isPackAssetLayer } from "./artwork/assetKey";
export type { PackAssetLayer } from "./artwork/assetKey";
export type { BubblePart } from "./artwork/bubbleParts";
export { layerStyleKey } from "./artwork/layerSources";
export { assetSilhouetteMask, recolorAssetSvg } from "./artwork/recolorAssetSvg";
export type { ResolveLayerSrc } from "./artwork/useLayerSources";
export { LETTERING_LANGUAGE } from "./fontFamily";
export {
  drawBubbleTailFill,
  drawBubbleTailOutline,
  drawTextLayer,
  drawTranslucentBubble,
  loadVerticalFontFaces,
} from "./raster";
export type { Drawing2D } from "./raster";
export { isBlankText, splitTextLines } from "./text";
