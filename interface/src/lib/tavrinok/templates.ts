// Page templates: the panel layouts of a page.

import { pageCanvasSize, type PrintPreset, type Size } from "../../document/paper";
import type { PageTemplate } from "../../document/schema";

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

/** The style-sheet clip of a panel polygon shown at `zoom`. */
export function polygonClipPath(points: readonly (readonly [number, number])[], zoom: number): string {
  return `polygon(${points.map(([x, y]) => `${x * zoom}px ${y * zoom}px`).join(", ")})`;
}
