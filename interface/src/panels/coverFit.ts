// Fitting a panel's picture so that it covers a box, centred on it.

import type { Rect, Size } from "../document/paper";
import type { Panel } from "../document/schema";

export function coverFit(box: Rect, natural: Size): { scale: number; offsetX: number; offsetY: number } {
  const scale = Math.max(box.width / natural.width, box.height / natural.height);
  return {
    scale,
    offsetX: box.x + (box.width - natural.width * scale) / 2,
    offsetY: box.y + (box.height - natural.height * scale) / 2,
  };
}

export type PanelWithImage = Panel & { imageFile: string; imageWidth: number; imageHeight: number };

/** A panel shows a picture only when its file and natural size are all known. */
export function hasPanelImage(panel: Panel): panel is PanelWithImage {
  return panel.imageFile !== undefined && panel.imageWidth !== undefined && panel.imageHeight !== undefined;
}
