// A raster picture layer on the stage, drawn from its preview at the size the whole picture covers
// on screen; nothing until a large picture has one.

import { axisScale } from "../../document/layerGeometry";
import { PictureContent, type ImageLayerContentProps } from "../../editor/stage/layerViews";
import { coveredDevicePixels, devicePixelRatio, usePreviewSrc } from "../previews";

export function PreviewedPicture(props: ImageLayerContentProps) {
  const { layer, src, zoom } = props;
  const scale = axisScale(layer);
  const shown = usePreviewSrc(
    src,
    coveredDevicePixels(layer.width * scale.x * zoom, layer.height * scale.y * zoom, devicePixelRatio()),
  );
  return shown ? <PictureContent {...props} src={shown} /> : null;
}
