import { viewportSize } from "../stage/zoom";

export function zoomPercent(zoom: number): string {
  return `${Math.round(zoom * 100)}%`;
}

/** The viewport's inner size once it is laid out; fitting into nothing would shrink to the minimum. */
export function measuredViewport(viewport: HTMLElement | null): { width: number; height: number } | null {
  const size = viewportSize(viewport);
  return size && size.width > 0 && size.height > 0 ? size : null;
}
