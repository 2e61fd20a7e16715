// The pictures of the pages before and after the shown one are made ready at the stage's zoom while
// nothing else waits, so that turning the page shows them at once.

import { useEffect } from "react";
import type { Page } from "../../document/schema";
import type { PageAssets } from "../../document/projectAssets";
import { axisScale } from "../../document/layerGeometry";
import { hasPanelImage } from "../../document/panelPictureFit";
import { picturePreviews } from "./picturePreviews";
import { coveredDevicePixels } from "./previewSteps";
import { devicePixelRatio } from "./PreviewImage";

/** Asks for the previews the pages next to `activePageId` would show at `zoom`. */
export function useNearbyPreviews(
  pages: readonly Page[],
  activePageId: string,
  pageAssetsFor: (pageId: string) => PageAssets,
  zoom: number,
): void {
  const index = pages.findIndex((page) => page.id === activePageId);
  const before = index > 0 ? pages[index - 1] : undefined;
  const after = index >= 0 ? pages[index + 1] : undefined;
  useEffect(() => {
    const previews = picturePreviews();
    if (!previews) return;
    const ratio = devicePixelRatio();
    for (const page of [after, before]) {
      if (!page) continue;
      const { images } = pageAssetsFor(page.id);
      for (const panel of page.template?.panels ?? []) {
        const file = images.get(panel.id);
        if (!file || !hasPanelImage(panel)) continue;
        const scale = axisScale(panel);
        const covered = coveredDevicePixels(
          panel.imageWidth * scale.x * zoom,
          panel.imageHeight * scale.y * zoom,
          ratio,
        );
        previews.request(file.previewUrl, covered, Math.max(panel.imageWidth, panel.imageHeight), "nearby");
      }
      for (const layer of page.layers) {
        const file = layer.type === "image" && layer.svgSource === undefined ? images.get(layer.id) : undefined;
        if (!file || layer.type !== "image") continue;
        const scale = axisScale(layer);
        previews.request(
          file.previewUrl,
          coveredDevicePixels(layer.width * scale.x * zoom, layer.height * scale.y * zoom, ratio),
          undefined,
          "nearby",
        );
      }
    }
  }, [before, after, pageAssetsFor, zoom]);
}
