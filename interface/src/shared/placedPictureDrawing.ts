// Drawing a placed picture: offset, scaled on each axis, turned about its centre, and cropped. Uses
// nothing of the document or the page, so the mosaic ground's worker draws with it too.

type Context2d = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export interface PictureDrawing {
  offsetX: number;
  offsetY: number;
  /** Degrees, clockwise about the drawn picture's centre. */
  rotation: number;
  scaleX: number;
  scaleY: number;
  /** The picture's own size, in which the crop is given. */
  natural: { width: number; height: number };
  /** The part shown, clamped to the picture; none for the whole picture. */
  crop?: { x: number; y: number; width: number; height: number };
}

/**
 * Draws `image` as `drawing` places it. `sourceScale` is the image's pixels per pixel of the
 * picture it stands for (a picture decoded at a smaller size reads its crop at that size).
 */
export function drawPlacedPicture(
  context: Context2d,
  image: CanvasImageSource,
  drawing: PictureDrawing,
  sourceScale: { x: number; y: number } = { x: 1, y: 1 },
): void {
  const { scaleX: sx, scaleY: sy, crop, natural } = drawing;
  const drawnWidth = natural.width * sx;
  const drawnHeight = natural.height * sy;
  const draw = (left: number, top: number) => {
    if (crop) {
      context.drawImage(
        image,
        crop.x * sourceScale.x,
        crop.y * sourceScale.y,
        crop.width * sourceScale.x,
        crop.height * sourceScale.y,
        left + crop.x * sx,
        top + crop.y * sy,
        crop.width * sx,
        crop.height * sy,
      );
    } else {
      context.drawImage(image, left, top, drawnWidth, drawnHeight);
    }
  };
  if (!drawing.rotation) {
    draw(drawing.offsetX, drawing.offsetY);
    return;
  }
  context.save();
  context.translate(drawing.offsetX + drawnWidth / 2, drawing.offsetY + drawnHeight / 2);
  context.rotate((drawing.rotation * Math.PI) / 180);
  draw(-drawnWidth / 2, -drawnHeight / 2);
  context.restore();
}
