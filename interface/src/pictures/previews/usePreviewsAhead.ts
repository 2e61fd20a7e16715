// The pictures of other pages are made ready at the stage's zoom before they are turned to, so that a
// page shows its pictures at once, on its first visit too: the pages before and after the shown one
// straight away, and, once the editor has been left alone for a moment, the rest of the project,
// nearest first. The job queue keeps this work behind whatever the user asks for meanwhile.

import { useEffect, useEffectEvent, useMemo } from "react";
import type { Page } from "../../document/schema";
import type { PageAssets } from "../../document/projectAssets";
import { hasPanelImage } from "../../document/panelPictureFit";
import type { PreviewPriority } from "./previewJobs";
import { picturePreviews, type PicturePreviews } from "./picturePreviews";
import { devicePixelRatio } from "./PreviewImage";
import { coveredDevicePixels } from "./previewSteps";
import { stageCoveredPixels } from "./stageCoverage";

/** How long the editor stays untouched (no page turned, no zoom, no edit) before the rest is made. */
export const AHEAD_QUIET_MS = 1000;

/** The pages other than the shown one, nearest first, the next before the previous at each distance. */
export function pagesByDistance(pages: readonly Page[], activePageId: string): Page[] {
  const index = pages.findIndex((page) => page.id === activePageId);
  if (index < 0) return [];
  const ordered: Page[] = [];
  for (let distance = 1; distance < pages.length; distance++)
    for (const at of [index + distance, index - distance]) if (at >= 0 && at < pages.length) ordered.push(pages[at]);
  return ordered;
}

/** Asks for the previews the page would show on the stage at `zoom`. */
export function requestPagePreviews(
  previews: Pick<PicturePreviews, "request">,
  page: Page,
  { images, background }: PageAssets,
  zoom: number,
  priority: PreviewPriority,
): void {
  // The stage shows a page's illustration only where the page has no template. Its own size is
  // known only once it is read, so it is asked for at the size of the page, which it is usually made
  // to cover: the host's one read makes the steps around that one too, and where the stage's scale
  // asks for another step it shows the nearest there is at once.
  if (!page.template && background)
    previews.request(
      background.previewUrl,
      coveredDevicePixels(page.canvas.width * zoom, page.canvas.height * zoom, devicePixelRatio()),
      undefined,
      priority,
    );
  for (const panel of page.template?.panels ?? []) {
    const file = images.get(panel.id);
    if (!file || !hasPanelImage(panel)) continue;
    const covered = stageCoveredPixels(panel.imageWidth, panel.imageHeight, panel, zoom);
    previews.request(file.previewUrl, covered, Math.max(panel.imageWidth, panel.imageHeight), priority);
  }
  for (const layer of page.layers) {
    const file = layer.type === "image" && layer.svgSource === undefined ? images.get(layer.id) : undefined;
    if (!file || layer.type !== "image") continue;
    previews.request(file.previewUrl, stageCoveredPixels(layer.width, layer.height, layer, zoom), undefined, priority);
  }
}

/** Asks for the previews of the pages around `activePageId` ahead of their being shown. */
export function usePreviewsAhead(
  pages: readonly Page[],
  activePageId: string,
  pageAssetsFor: (pageId: string) => PageAssets,
  zoom: number,
): void {
  const index = pages.findIndex((page) => page.id === activePageId);
  const after = index >= 0 ? pages[index + 1] : undefined;
  const before = index > 0 ? pages[index - 1] : undefined;
  // Every edit makes a new page list: the rest waits until the edits settle.
  const rest = useMemo(
    () => pagesByDistance(pages, activePageId).filter((page) => page !== after && page !== before),
    [pages, activePageId, after, before],
  );
  // The pages' assets as they are when asked: a change of them alone asks for nothing again.
  const requestPages = useEffectEvent(
    (previews: PicturePreviews, wanted: readonly (Page | undefined)[], priority: PreviewPriority) => {
      for (const page of wanted) if (page) requestPagePreviews(previews, page, pageAssetsFor(page.id), zoom, priority);
    },
  );

  useEffect(() => {
    const previews = picturePreviews();
    if (previews) requestPages(previews, [after, before], "nearby");
  }, [after, before, zoom]);

  useEffect(() => {
    const previews = picturePreviews();
    if (!previews) return;
    const timer = setTimeout(() => requestPages(previews, rest, "ahead"), AHEAD_QUIET_MS);
    // What waits is asked for again once the editor is left alone, in the order of the page shown then
    // (or not at all, when the project is closed).
    return () => {
      clearTimeout(timer);
      previews.withdrawAhead();
    };
  }, [rest, zoom]);
}
