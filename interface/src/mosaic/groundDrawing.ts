// Draws a ground plan's steps onto a 2D context, with each picture already decoded at the size it is
// drawn: the same placements as the page renderer, scaled from the picture's own pixels to the
// decoded bitmap's. Uses nothing of the document, so it runs in a worker.

import { clampCrop, isWholeArtwork } from "../document/layerGeometry";
// The module itself, not the renderer's index: the ground worker loads nothing of the page renderer.
import { drawPlacedPicture } from "../shared/placedPictureDrawing";
import type { GroundPlacement, GroundStep } from "./groundProtocol";
import type { PixelSize } from "./groundSize";

type Context2d = OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D;

/** A decoded picture and the size of the picture it was decoded from. */
export interface DecodedPicture {
  bitmap: ImageBitmap;
  natural: PixelSize;
}

function tracePath(context: Context2d, points: readonly (readonly [number, number])[]): void {
  context.beginPath();
  points.forEach(([x, y], index) => (index === 0 ? context.moveTo(x, y) : context.lineTo(x, y)));
  context.closePath();
}

function drawPlaced(
  context: Context2d,
  { bitmap, natural }: DecodedPicture,
  placement: GroundPlacement | null,
  canvas: PixelSize,
): void {
  if (!placement) {
    context.drawImage(bitmap, 0, 0, canvas.width, canvas.height);
    return;
  }
  const { scaleX: sx, scaleY: sy } = placement;
  const clamped = placement.crop && clampCrop(placement.crop, natural);
  const crop = clamped && !isWholeArtwork(clamped, natural) ? clamped : undefined;
  // Source rectangles are in the picture's own pixels; the bitmap holds it at another size.
  const sourceScale = { x: bitmap.width / natural.width, y: bitmap.height / natural.height };
  const { offsetX, offsetY, rotation } = placement;
  drawPlacedPicture(
    context,
    bitmap,
    { offsetX, offsetY, rotation, scaleX: sx, scaleY: sy, natural, crop },
    sourceScale,
  );
}

function drawLayerStep(context: Context2d, step: Extract<GroundStep, { kind: "layer" }>, bitmap: ImageBitmap): void {
  context.save();
  context.globalAlpha = step.alpha;
  context.translate(step.x, step.y);
  context.rotate((step.rotation * Math.PI) / 180);
  context.scale(step.scaleX, step.scaleY);
  const { width, height, crop } = step;
  if (crop) {
    const kx = bitmap.width / width;
    const ky = bitmap.height / height;
    context.drawImage(
      bitmap,
      crop.x * kx,
      crop.y * ky,
      crop.width * kx,
      crop.height * ky,
      -crop.width / 2,
      -crop.height / 2,
      crop.width,
      crop.height,
    );
  } else {
    context.drawImage(bitmap, -width / 2, -height / 2, width, height);
  }
  context.restore();
}

/** Draws the steps bottom to top; `pictures[i]` is step i's decoded picture, where it has one. */
export function drawGroundSteps(
  context: Context2d,
  steps: readonly GroundStep[],
  pictures: readonly (DecodedPicture | null)[],
  canvas: PixelSize,
): void {
  steps.forEach((step, index) => {
    const picture = pictures[index];
    switch (step.kind) {
      case "fill":
        context.fillStyle = step.color;
        context.fillRect(0, 0, canvas.width, canvas.height);
        break;
      case "picture":
        if (picture) drawPlaced(context, picture, step.picture.placement, canvas);
        break;
      case "panel":
        context.save();
        tracePath(context, step.points);
        context.fillStyle = step.fill;
        context.fill();
        if (picture && step.picture) {
          context.clip();
          drawPlaced(context, picture, step.picture.placement, canvas);
        }
        context.restore();
        break;
      case "frame":
        context.save();
        context.strokeStyle = step.color;
        context.lineWidth = step.lineWidth;
        context.lineCap = "square";
        for (const [a, b] of step.edges) {
          context.beginPath();
          context.moveTo(a[0], a[1]);
          context.lineTo(b[0], b[1]);
          context.stroke();
        }
        context.restore();
        break;
      case "layer":
        if (picture) drawLayerStep(context, step, picture.bitmap);
        break;
      case "bitmap":
        context.drawImage(step.bitmap, 0, 0, canvas.width, canvas.height);
        break;
    }
  });
}
