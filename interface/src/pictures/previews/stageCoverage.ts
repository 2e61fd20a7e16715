// The size a picture is asked for at on the stage, shared by the stage's views and by what is made
// ahead of them, so that what is made ahead is what the stage then asks for.

import { axisScale } from "../../document/layerGeometry";
import { devicePixelRatio } from "./PreviewImage";
import { coveredDevicePixels } from "./previewSteps";

/**
 * The device pixels covered on its longer side by a picture of `width` by `height` at the item's
 * scale on each axis (a layer's or a panel picture's), at the zoom.
 */
export function stageCoveredPixels(
  width: number,
  height: number,
  scaled: { scale: number; scaleY?: number },
  zoom: number,
): number {
  const scale = axisScale(scaled);
  return coveredDevicePixels(width * scale.x * zoom, height * scale.y * zoom, devicePixelRatio());
}
