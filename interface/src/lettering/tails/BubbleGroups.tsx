// A translucent bubble with a tail on the stage: the body's fill and the tail's fill in one group
// at the bubble's opacity (one even area, no darker overlap), and over it the opaque outlines: the
// tail's, hidden inside the body and the tail, and the body's, kept off the tail's opening.

import type { CSSProperties } from "react";
import type { BubbleTail, CropRect, ImageLayer } from "../../document/schema";
import { BubbleTailSvg } from "./BubbleTailSvg";
import { pathNumber, tailFillPath } from "./tailGeometry";

export interface BubblePartSources {
  /** The bubble's fill without its outline. */
  fill?: string;
  /** The outline ring alone. */
  outline?: string;
  /** The silhouette, black on white. */
  fillMask?: string;
}

export interface BubbleGroupsProps {
  layer: ImageLayer;
  tail: BubbleTail;
  /** The crop in force, or undefined; the groups are drawn in artwork pixels at its offset. */
  crop: CropRect | undefined;
  opacity: number;
  parts: BubblePartSources;
}

/** The artwork box with the tail cut out, as a mask image: everything shows but the tail. */
export function outsideTailMask(layer: ImageLayer, tail: BubbleTail): string {
  const w = pathNumber(layer.width);
  const h = pathNumber(layer.height);
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">` +
    `<path fill="#000000" fill-rule="evenodd" d="M 0 0 H ${w} V ${h} H 0 Z ${tailFillPath(tail)}"/></svg>`;
  return `url("data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}")`;
}

function maskStyle(image: string): CSSProperties {
  return {
    maskImage: image,
    WebkitMaskImage: image,
    maskSize: "100% 100%",
    WebkitMaskSize: "100% 100%",
    maskRepeat: "no-repeat",
    WebkitMaskRepeat: "no-repeat",
  };
}

export function BubbleGroups({ layer, tail, crop, opacity, parts }: BubbleGroupsProps) {
  const box = { width: `${layer.width}px`, height: `${layer.height}px` };
  const picture = (src: string, style?: CSSProperties) => (
    <img
      className="tvk-layer-picture tvk-bubble-part"
      src={src}
      alt=""
      draggable={false}
      style={{ ...box, ...style }}
    />
  );
  // The picture keeps to the crop as the layer's own image does; the tail hangs outside it.
  const clip: CSSProperties | undefined = crop
    ? {
        clipPath: `inset(${crop.y}px ${layer.width - crop.x - crop.width}px ${layer.height - crop.y - crop.height}px ${crop.x}px)`,
      }
    : undefined;
  return (
    <>
      <div className="tvk-bubble-group is-fill" style={{ ...box, opacity }}>
        {parts.fill ? picture(parts.fill, clip) : null}
        <BubbleTailSvg layer={layer} tail={tail} offsetX={0} offsetY={0} part="fill" />
      </div>
      <div className="tvk-bubble-group is-outline" style={box}>
        <BubbleTailSvg
          layer={layer}
          tail={tail}
          offsetX={0}
          offsetY={0}
          part="outline"
          knockout={{ fillMask: parts.fillMask }}
        />
        {parts.outline ? picture(parts.outline, { ...clip, ...maskStyle(outsideTailMask(layer, tail)) }) : null}
      </div>
    </>
  );
}
