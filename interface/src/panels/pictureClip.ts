// The on-screen clip of a cropped panel picture.

import type { Panel } from "../document/schema";
import { axisScale, clampCrop, isWholeArtwork } from "../document/layerGeometry";

/**
 * The style-sheet inset clip of a cropped panel picture shown at `zoom`: each side's distance from
 * the crop, times the axis scale and the zoom. Nothing when the whole picture shows.
 */
export function cropInset(panel: Panel, zoom: number): string | undefined {
  const { crop, imageWidth: width, imageHeight: height } = panel;
  if (!crop || width === undefined || height === undefined) return undefined;
  const natural = { width, height };
  const clamped = clampCrop(crop, natural);
  if (isWholeArtwork(clamped, natural)) return undefined;
  const scale = axisScale(panel);
  const px = (distance: number, axisScaleValue: number) => `${distance * axisScaleValue * zoom}px`;
  const right = width - clamped.x - clamped.width;
  const bottom = height - clamped.y - clamped.height;
  return `inset(${px(clamped.y, scale.y)} ${px(right, scale.x)} ${px(bottom, scale.y)} ${px(clamped.x, scale.x)})`;
}
