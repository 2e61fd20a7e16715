// The raster page renderer: a page with its pictures drawn onto a canvas, as export, the spread
// preview and the mosaic ground draw it, and the picture sources of runs outside the live editor.
export {
  drawLayer,
  drawPageCanvas,
  encodeCanvasBlob,
  pageSurface,
  renderPageBitmap,
  renderPageBlob,
  renderPageBytes,
  renderPageCanvas,
  type ExportFormat,
  type LoadPicture,
  type PagePass,
  type PagePassDrawing,
  type PageRenderRequest,
  type Placement,
  type ResolveBubblePart,
} from "./renderPage";
export { rasterBubblePartSource, rasterImageSource } from "./rasterSources";
