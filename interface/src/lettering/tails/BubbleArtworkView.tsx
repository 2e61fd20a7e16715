// Pack artwork on the stage. A speech bubble with a tail gets it drawn in its own fill and outline:
// the tail's outline under the body, its fill over the body's outline; a translucent one is
// composed from its part images instead, so that body and tail share one even translucency.

import type { ImageLayerContentProps } from "../../editor/stage/layerViews";
import { effectiveCrop } from "../../document/layerGeometry";
import { bubbleMaskImage, bubblePartImage } from "../artwork/bubbleParts";
import { BubbleGroups } from "./BubbleGroups";
import { BubbleTailSvg } from "./BubbleTailSvg";

export function BubbleArtworkView({ layer, src, isBubble }: ImageLayerContentProps) {
  const tail = isBubble && layer.svgSource !== undefined ? layer.bubbleTail : undefined;
  const size = { width: `${layer.width}px`, height: `${layer.height}px` };
  const picture = (className: string) => <img className={className} src={src} alt="" draggable={false} style={size} />;
  if (!tail) return picture("tvk-layer-picture");
  const artwork = { ...layer, svgSource: layer.svgSource! };
  if (layer.opacity !== undefined && layer.opacity < 1) {
    const parts = {
      fill: bubblePartImage(artwork, "fill"),
      outline: bubblePartImage(artwork, "outline"),
      fillMask: bubbleMaskImage(artwork, "white"),
    };
    return <BubbleGroups layer={layer} tail={tail} crop={effectiveCrop(layer)} opacity={layer.opacity} parts={parts} />;
  }
  // The slot is already placed at the artwork's origin, so the tail's offset is 0 here.
  return (
    <>
      <BubbleTailSvg layer={layer} tail={tail} offsetX={0} offsetY={0} part="outline" />
      {picture("tvk-layer-picture tvk-bubble-body")}
      <BubbleTailSvg layer={layer} tail={tail} offsetX={0} offsetY={0} part="fill" />
    </>
  );
}
