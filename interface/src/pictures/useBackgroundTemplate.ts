// The page background seen as a one-panel template, so that it is moved and scaled like a panel's
// picture. Its natural size is measured by loading the preview.

import { useEffect, useMemo, useState } from "react";
import type { Size } from "../document/paper";
import type { Page, PageTemplate } from "../document/schema";
import { DEFAULT_IMAGE_TRANSFORM } from "../document/defaultPageTemplate";
import { loadImage } from "../shared/loadImage";

export const BACKGROUND_PANEL_ID = "background";

export interface BackgroundTemplate {
  /** The illustration's natural size; null while unmeasured or when it cannot be loaded. */
  backgroundSize: Size | null;
  /** True while the illustration is being measured; it keeps the loading indicator on. */
  measuringBackground: boolean;
  /** The illustration as a template of one panel, on a page without template once it is measured. */
  backgroundTemplate: PageTemplate | null;
}

export function backgroundTemplateOf(page: Page, size: Size | null): PageTemplate | null {
  if (page.template || page.backgroundFile === undefined || !size) return null;
  const { width, height } = page.canvas;
  return {
    id: BACKGROUND_PANEL_ID,
    panels: [
      {
        id: BACKGROUND_PANEL_ID,
        points: [
          [0, 0],
          [width, 0],
          [width, height],
          [0, height],
        ],
        imageFile: page.backgroundFile,
        imageWidth: size.width,
        imageHeight: size.height,
        ...(page.backgroundTransform ?? DEFAULT_IMAGE_TRANSFORM),
      },
    ],
  };
}

export function useBackgroundTemplate(page: Page, previewUrl: string | null): BackgroundTemplate {
  const [measured, setMeasured] = useState<{ url: string; size: Size | null } | null>(null);
  useEffect(() => {
    if (!previewUrl) return;
    let current = true;
    loadImage(previewUrl).then(
      (image) =>
        current && setMeasured({ url: previewUrl, size: { width: image.naturalWidth, height: image.naturalHeight } }),
      () => current && setMeasured({ url: previewUrl, size: null }),
    );
    return () => {
      current = false;
    };
  }, [previewUrl]);
  const known = previewUrl !== null && measured?.url === previewUrl;
  const backgroundSize = known ? measured.size : null;
  const measuringBackground = previewUrl !== null && !known;
  const backgroundTemplate = useMemo(() => backgroundTemplateOf(page, backgroundSize), [page, backgroundSize]);
  return useMemo(
    () => ({ backgroundSize, measuringBackground, backgroundTemplate }),
    [backgroundSize, measuringBackground, backgroundTemplate],
  );
}
