// A bubble's tail on the stage: its outline under the bubble's image and its fill over it, so that
// body and tail read as one outlined shape.

import type { ReactNode } from "react";
import "../../styles/tails.css";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import { DEFAULT_TAIL_COLOR, DEFAULT_TAIL_OUTLINE_COLOR } from "../raster/drawBubbleTail";
import { tailBounds, tailFillPath, tailOutlinePath } from "./tailGeometry";

export type BubblePart = "fill" | "outline";

export interface TailKnockout {
  /** The bubble's silhouette (black on white) hiding the tail's outline inside the body. */
  fillMask?: string;
}

export interface BubbleTailSvgProps {
  layer: ImageLayer;
  tail: BubbleTail;
  /** Where the artwork's origin sits in the layer's content box: minus the crop's origin. */
  offsetX: number;
  offsetY: number;
  /** Draw only this part; both without it. */
  part?: BubblePart;
  /** Hide the outline inside the body and the tail, for a bubble whose fill lets it show through. */
  knockout?: TailKnockout;
  fillOpacity?: number;
}

export function tailKnockoutId(layerId: string): string {
  return `tvk-tail-knockout-${layerId}`;
}

function TailLayer({
  layer,
  offsetX,
  offsetY,
  className,
  children,
}: {
  layer: ImageLayer;
  offsetX: number;
  offsetY: number;
  className: string;
  children: ReactNode;
}) {
  return (
    <svg
      className={className}
      width={layer.width}
      height={layer.height}
      viewBox={`0 0 ${layer.width} ${layer.height}`}
      overflow="visible"
      aria-hidden="true"
      style={{ left: `${offsetX}px`, top: `${offsetY}px` }}
    >
      {children}
    </svg>
  );
}

export function BubbleTailOutlineSvg({
  layer,
  tail,
  offsetX,
  offsetY,
  knockout,
}: Omit<BubbleTailSvgProps, "part" | "fillOpacity">) {
  const width = layer.outlineWidth ?? 0;
  if (!(width > 0)) return null;
  const maskId = tailKnockoutId(layer.id);
  const bounds = tailBounds(layer, tail);
  return (
    <TailLayer layer={layer} offsetX={offsetX} offsetY={offsetY} className="tvk-bubble-tail tvk-bubble-tail-under">
      {knockout ? (
        <mask
          id={maskId}
          maskUnits="userSpaceOnUse"
          x={bounds.x}
          y={bounds.y}
          width={bounds.width}
          height={bounds.height}
        >
          <rect x={bounds.x} y={bounds.y} width={bounds.width} height={bounds.height} fill="#ffffff" />
          {knockout.fillMask ? (
            <image
              href={knockout.fillMask}
              x={0}
              y={0}
              width={layer.width}
              height={layer.height}
              preserveAspectRatio="none"
            />
          ) : null}
          <path d={tailFillPath(tail)} fill="#000000" />
        </mask>
      ) : null}
      <path
        d={tailOutlinePath(tail, knockout ? 0 : width)}
        fill="none"
        stroke={layer.outlineColor ?? DEFAULT_TAIL_OUTLINE_COLOR}
        strokeWidth={width}
        strokeLinejoin="round"
        strokeLinecap="butt"
        mask={knockout ? `url(#${maskId})` : undefined}
      />
    </TailLayer>
  );
}

export function BubbleTailFillSvg({
  layer,
  tail,
  offsetX,
  offsetY,
  fillOpacity,
}: Omit<BubbleTailSvgProps, "part" | "knockout">) {
  return (
    <TailLayer layer={layer} offsetX={offsetX} offsetY={offsetY} className="tvk-bubble-tail">
      <path
        className="tvk-bubble-tail-shape"
        d={tailFillPath(tail)}
        fill={layer.color ?? DEFAULT_TAIL_COLOR}
        fillOpacity={fillOpacity}
      />
    </TailLayer>
  );
}

/** Both layers of the tail, or one part of it; the outline first, since it lies under the image. */
export function BubbleTailSvg({ part, ...props }: BubbleTailSvgProps) {
  return (
    <>
      {part !== "fill" ? <BubbleTailOutlineSvg {...props} /> : null}
      {part !== "outline" ? <BubbleTailFillSvg {...props} /> : null}
    </>
  );
}
