// The page a new project or a new page starts with: one panel covering the paper's page canvas.

import { pageCanvasSize, type PrintPreset, type Size } from "./paper";
import type { PageTemplate } from "./schema";

/** The placement of an empty panel's picture. */
export const DEFAULT_IMAGE_TRANSFORM = Object.freeze({ offsetX: 0, offsetY: 0, scale: 1, rotation: 0 });

/**
 * The one-panel layout "full" covering the paper's page canvas. Built directly rather than taken
 * from the built-in table, so landscape papers get it too.
 */
export function defaultPageTemplate(paper: PrintPreset = "B5"): { canvas: Size; template: PageTemplate } {
  const canvas = pageCanvasSize(paper);
  const { width, height } = canvas;
  return {
    canvas,
    template: {
      id: "full",
      panels: [
        {
          id: "panel-1",
          points: [
            [0, 0],
            [width, 0],
            [width, height],
            [0, height],
          ],
          ...DEFAULT_IMAGE_TRANSFORM,
        },
      ],
      printPreset: paper,
    },
  };
}
