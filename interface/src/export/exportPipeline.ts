// The part of exporting that draws and encodes pages, in a chunk of its own: the first screen
// exports nothing, so it is loaded when the first export starts.
export { exportPagesAsZip } from "./exportPages";
export { pageMosaicPass } from "../mosaic";
export {
  encodeCanvasBlob,
  rasterBubblePartSource,
  rasterImageSource,
  renderPageBlob,
  renderPageCanvas,
} from "../rendering";
