// A speech bubble's tail on a 2D canvas, in layer-centred coordinates: an artwork point P is drawn
// at P minus the centre of the layer's visible box.

import type { ImageLayer } from "../../document/schema";
import { cropCenter, type Vector } from "../../document/layerGeometry";
import {
  insetTailBase,
  tailControls,
  tailShape,
  thoughtEllipses,
  type TailBase,
  type TailLike,
} from "../tails/tailGeometry";
import type { Drawing2D } from "./drawing";

export const DEFAULT_TAIL_COLOR = "#161616";
export const DEFAULT_TAIL_OUTLINE_COLOR = "#ffffff";

/**
 * Adds the tail to the current path, shifted by `offset`. A thought tail's ellipses are separate
 * closed sub-paths with nothing joining them; a triangle's two sides stay open at the base.
 */
export function traceBubbleTail(
  context: Drawing2D,
  tail: TailLike,
  offset: Vector,
  base: TailBase = insetTailBase(tail, 0),
): void {
  const at = (p: Vector): [number, number] => [p.x + offset.x, p.y + offset.y];
  if (tailShape(tail) === "thought") {
    for (const ellipse of thoughtEllipses(tail)) {
      const theta = (ellipse.rotation * Math.PI) / 180;
      const cx = ellipse.cx + offset.x;
      const cy = ellipse.cy + offset.y;
      // Starting the sub-path on the ellipse keeps a segment from joining it to the last one.
      context.moveTo(cx + ellipse.rx * Math.cos(theta), cy + ellipse.rx * Math.sin(theta));
      context.ellipse(cx, cy, ellipse.rx, ellipse.ry, theta, 0, 2 * Math.PI);
    }
    return;
  }
  const { nearControl, farControl } = tailControls(tail, base);
  context.moveTo(...at(base.baseStart));
  context.quadraticCurveTo(...at(nearControl), ...at(tail.tip));
  context.quadraticCurveTo(...at(farControl), ...at(base.baseEnd));
}

function layerOffset(layer: ImageLayer): Vector {
  const centre = cropCenter(layer);
  return { x: -centre.x, y: -centre.y };
}

/** Strokes the tail's outer sides (or its ellipses) in the bubble's outline; nothing at width 0. */
export function drawBubbleTailOutline(
  context: Drawing2D,
  layer: ImageLayer,
  inset: number = layer.outlineWidth ?? 0,
): void {
  const tail = layer.bubbleTail;
  const width = layer.outlineWidth ?? 0;
  if (!tail || !(width > 0)) return;
  context.beginPath();
  traceBubbleTail(context, tail, layerOffset(layer), insetTailBase(tail, inset));
  context.lineJoin = "round";
  context.lineCap = "butt";
  context.strokeStyle = layer.outlineColor ?? DEFAULT_TAIL_OUTLINE_COLOR;
  context.lineWidth = width;
  context.stroke();
}

/** Traces the closed tail shape as a new path. */
export function traceClosedBubbleTail(context: Drawing2D, layer: ImageLayer): void {
  if (!layer.bubbleTail) return;
  traceBubbleTail(context, layer.bubbleTail, layerOffset(layer));
  context.closePath();
}

/** Fills the closed tail shape with the bubble's colour. */
export function drawBubbleTailFill(context: Drawing2D, layer: ImageLayer): void {
  if (!layer.bubbleTail) return;
  context.beginPath();
  traceClosedBubbleTail(context, layer);
  context.fillStyle = layer.color ?? DEFAULT_TAIL_COLOR;
  context.fill();
}
