// What the raster lettering drawers draw on: the 2D context of a page canvas or of an offscreen one.

export type Drawing2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/** Draws one picture into a layer's visible box, as the page renderer draws the layer's own image. */
export type DrawLayerImage = (context: Drawing2D, image: CanvasImageSource) => void;
