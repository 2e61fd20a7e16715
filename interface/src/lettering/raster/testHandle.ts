// In automation mode, and only there, the page publishes the raster lettering drawers as
// `window.__brindleworkRaster`, beside the editor's own handle: end-to-end tests draw with them on a
// canvas in the web view itself and compare the result with the stage.

import { inAutomationMode } from "../../editor/context/testHandle";
import { drawTextLayer } from "./drawTextLayer";
import { loadVerticalFontFaces } from "../verticalFontFace";

export interface RasterTestHandle {
  drawTextLayer: typeof drawTextLayer;
  loadVerticalFontFaces: typeof loadVerticalFontFaces;
}

declare global {
  interface Window {
    __brindleworkRaster?: RasterTestHandle;
  }
}

export function publishRasterTestHandle(): void {
  if (inAutomationMode()) window.__brindleworkRaster = { drawTextLayer, loadVerticalFontFaces };
}
