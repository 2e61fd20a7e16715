// The grounds of the pages before and after the shown one read their pictures at the ground's size,
// finer than the stage shows them: their previews are asked for ahead, beside the stage's own, so
// that turning to such a page does not decode its originals again for its ground.

import { useEffect } from "react";
import type { Page } from "../document/schema";
import { pageAssetsOf, type ProjectAssets } from "../document/projectAssets";
import { requestSurfacePreviews } from "./useMosaicPreview";

/** The pages next to the active one whose ground is shown when they are: those with a mask. */
export function nearbyGroundPages(pages: readonly Page[], activePageId: string): Page[] {
  const index = pages.findIndex((page) => page.id === activePageId);
  if (index < 0) return [];
  return [pages[index + 1], pages[index - 1]].filter(
    (page): page is Page => page !== undefined && !!page.mosaic?.maskFile,
  );
}

export function useNearbyGroundPreviews(pages: readonly Page[], activePageId: string, assets: ProjectAssets): void {
  const nearby = nearbyGroundPages(pages, activePageId);
  const key = nearby.map((page) => page.id).join("|");
  useEffect(() => {
    for (const page of nearby) requestSurfacePreviews(page, pageAssetsOf(assets, page.id), "nearby");
    // eslint-disable-next-line react-hooks/exhaustive-deps -- asked again when the neighbours change
  }, [key, assets]);
}
