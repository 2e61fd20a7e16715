// Zoom as the view pill's buttons change it. The stage holds the same limits.

export const ZOOM_MIN = 0.15;
export const ZOOM_MAX = 3;
export const ZOOM_BUTTON_STEP = 0.1;

export function clampZoom(zoom: number): number {
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, zoom));
}

/** One button step in or out; rounded so repeated steps do not gather floating-point dust. */
export function steppedZoom(zoom: number, direction: 1 | -1): number {
  return clampZoom(Math.round((zoom + direction * ZOOM_BUTTON_STEP) * 1e6) / 1e6);
}

export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}

// Room kept around a fitted page: 56 screen pixels on each side.
const FIT_MARGIN = 112;

/** The zoom that shows the whole canvas in the viewport, never above 100 %. */
export function fitZoom(canvas: { width: number; height: number }, viewport: { width: number; height: number }): number {
  const width = Math.max(1, viewport.width - FIT_MARGIN);
  const height = Math.max(1, viewport.height - FIT_MARGIN);
  return Math.max(ZOOM_MIN, Math.min(1, width / canvas.width, height / canvas.height));
}

/** The viewport's inner size, or null before it is laid out. */
export function viewportSize(viewport: HTMLElement | null): { width: number; height: number } | null {
  if (!viewport || viewport.clientWidth === 0 || viewport.clientHeight === 0) return null;
  return { width: viewport.clientWidth, height: viewport.clientHeight };
}
