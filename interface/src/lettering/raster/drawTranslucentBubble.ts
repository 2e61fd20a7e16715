// A translucent bubble with a tail, composed from its part images on two offscreen canvases: body
// fill and tail fill become one evenly translucent area (no darker overlap), and the opaque outline
// runs neither across the tail's opening nor inside the tail.

import type { ImageLayer } from "../../document/schema";
import { cropCenter, effectiveCrop } from "../../document/layerGeometry";
import { tailExtremes, type TailBox } from "../tails/tailGeometry";
import { drawBubbleTailFill, drawBubbleTailOutline, traceClosedBubbleTail } from "./drawBubbleTail";
import type { DrawLayerImage, Drawing2D } from "./drawing";

export interface BubblePartImages {
  fill: CanvasImageSource;
  outline: CanvasImageSource;
  /** The bubble's silhouette on a transparent ground, when there is one. */
  mask?: CanvasImageSource | null;
}

/** The bubble with its tail in layer-centred units, padded for the outline. */
export function translucentBubbleBounds(layer: ImageLayer): TailBox {
  const visible = effectiveCrop(layer) ?? { width: layer.width, height: layer.height };
  const centre = cropCenter(layer);
  const points = [
    { x: -visible.width / 2, y: -visible.height / 2 },
    { x: visible.width / 2, y: visible.height / 2 },
    ...(layer.bubbleTail ? tailExtremes(layer.bubbleTail) : []).map((p) => ({ x: p.x - centre.x, y: p.y - centre.y })),
  ];
  const pad = (layer.outlineWidth ?? 0) + 2;
  const left = Math.min(...points.map((p) => p.x)) - pad;
  const top = Math.min(...points.map((p) => p.y)) - pad;
  const right = Math.max(...points.map((p) => p.x)) + pad;
  const bottom = Math.max(...points.map((p) => p.y)) + pad;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

type OffscreenSurface = { canvas: CanvasImageSource; context: Drawing2D };

function makeSurface(width: number, height: number): OffscreenSurface | null {
  try {
    if (typeof OffscreenCanvas !== "undefined") {
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext("2d");
      return context ? { canvas, context } : null;
    }
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    return context ? { canvas, context } : null;
  } catch {
    // Too large for the web view, or no canvas at all.
    return null;
  }
}

/** An offscreen surface over the bounds at output resolution, drawn on in layer-centred units. */
function surfaceOver(bounds: TailBox, pixelScale: number): OffscreenSurface | null {
  const surface = makeSurface(
    Math.max(1, Math.ceil(bounds.width * pixelScale)),
    Math.max(1, Math.ceil(bounds.height * pixelScale)),
  );
  if (!surface) return null;
  surface.context.scale(pixelScale, pixelScale);
  surface.context.translate(-bounds.x, -bounds.y);
  surface.context.imageSmoothingQuality = "high";
  return surface;
}

function drawSurface(target: Drawing2D, surface: OffscreenSurface, bounds: TailBox, alpha: number): void {
  const previous = target.globalAlpha;
  target.globalAlpha = alpha;
  target.drawImage(surface.canvas, bounds.x, bounds.y, bounds.width, bounds.height);
  target.globalAlpha = previous;
}

export function drawTranslucentBubble(
  context: Drawing2D,
  layer: ImageLayer,
  images: BubblePartImages,
  opacity: number,
  pixelScale: number,
  drawImage: DrawLayerImage,
): void {
  const bounds = translucentBubbleBounds(layer);

  const fill = surfaceOver(bounds, pixelScale);
  if (!fill) return;
  drawImage(fill.context, images.fill);
  drawBubbleTailFill(fill.context, layer);
  drawSurface(context, fill, bounds, opacity);

  const outline = surfaceOver(bounds, pixelScale);
  if (!outline) return;
  const drawing = outline.context;
  drawBubbleTailOutline(drawing, layer, 0);
  // Erase the tail's outline inside the tail and inside the body.
  drawing.globalCompositeOperation = "destination-out";
  drawing.beginPath();
  traceClosedBubbleTail(drawing, layer);
  drawing.fillStyle = "#000000";
  drawing.fill();
  if (images.mask) drawImage(drawing, images.mask);
  drawing.globalCompositeOperation = "source-over";
  // The body's outline everywhere but inside the tail, so it does not cross the tail's opening.
  drawing.save();
  drawing.beginPath();
  drawing.rect(bounds.x, bounds.y, bounds.width, bounds.height);
  traceClosedBubbleTail(drawing, layer);
  drawing.clip("evenodd");
  drawImage(drawing, images.outline);
  drawing.restore();
  drawSurface(context, outline, bounds, 1);
}
