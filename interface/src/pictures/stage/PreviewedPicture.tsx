// A raster picture layer on the stage, drawn from its preview at the size the whole picture covers
// on screen; nothing until a large picture has one.

import { PictureContent, type ImageLayerContentProps } from "../../editor/stage/layerViews";
import { stageCoveredPixels, usePreviewSrc } from "../previews";

export function PreviewedPicture(props: ImageLayerContentProps) {
  const { layer, src, zoom } = props;
  const shown = usePreviewSrc(src, stageCoveredPixels(layer.width, layer.height, layer, zoom));
  return shown ? <PictureContent {...props} src={shown} /> : null;
}
