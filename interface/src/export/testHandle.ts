// In automation mode, and only there, the page publishes the raster page renderer as
// `window.__brindleworkExport`, beside the editor's own handle: benchmarks and end-to-end tests
// render and encode pages, and run the zip export to a path of their own, without the save dialog.

import { inAutomationMode } from "../editor/context/testHandle";
import type { exportPagesAsZip } from "./exportPages";
import type { encodeCanvasBlob, renderPageCanvas } from "../rendering";
import { rasterBubblePartSource, rasterImageSource } from "../rendering";
import { loadExportPipeline } from "./loadExportPipeline";

export interface ExportTestHandle {
  exportPagesAsZip: typeof exportPagesAsZip;
  renderPageCanvas: typeof renderPageCanvas;
  encodeCanvasBlob: typeof encodeCanvasBlob;
  rasterImageSource: typeof rasterImageSource;
  rasterBubblePartSource: typeof rasterBubblePartSource;
}

/** The page canvas as an export draws it: with the page's mosaic unless the request brings one. */
const renderExportCanvas: typeof renderPageCanvas = async (request, pixelScale) => {
  const { renderPageCanvas, pageMosaicPass } = await loadExportPipeline();
  return renderPageCanvas(
    { ...request, mosaic: request.mosaic ?? pageMosaicPass(request.page, request.assets) },
    pixelScale,
  );
};

declare global {
  interface Window {
    __brindleworkExport?: ExportTestHandle;
  }
}

export function publishExportTestHandle(): void {
  if (inAutomationMode()) {
    window.__brindleworkExport = {
      // The drawing and encoding load with their first use, as an export's do.
      exportPagesAsZip: async (run) => (await loadExportPipeline()).exportPagesAsZip(run),
      renderPageCanvas: renderExportCanvas,
      encodeCanvasBlob: async (canvas, format, quality) =>
        (await loadExportPipeline()).encodeCanvasBlob(canvas, format, quality),
      rasterImageSource,
      rasterBubblePartSource,
    };
  }
}
