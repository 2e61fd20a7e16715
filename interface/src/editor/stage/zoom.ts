// Zoom and pan arithmetic of the stage. Zoom is screen pixels per canvas pixel; the pan offset is
// in screen pixels from the viewport's centre.

import type { Size } from "../../document/paper";

/** The stage's own limits; a document may hold down to 0.1 until it is next zoomed. */
export const MIN_ZOOM = 0.15;
export const MAX_ZOOM = 3;
/** Zoom buttons of the view pill. */
export const ZOOM_BUTTON_STEP = 0.1;
/** One Ctrl+wheel event. */
export const WHEEL_ZOOM_STEP = 0.05;
/** Screen pixels of margin around a fitted page, both sides together. */
export const FIT_MARGIN = 112;

export interface PanOffset {
  x: number;
  y: number;
}

export const NO_PAN: PanOffset = Object.freeze({ x: 0, y: 0 });

// Steps of 0.1 and 0.05 summed in floating point drift (0.45 + 0.1 = 0.5500000000000001); the shown
// percentage and the "at the limit" test both want the clean value.
const roundZoom = (zoom: number) => Math.round(zoom * 1e6) / 1e6;

export function clampZoom(zoom: number): number {
  if (!Number.isFinite(zoom)) return MIN_ZOOM;
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, roundZoom(zoom)));
}

export function zoomIn(zoom: number): number {
  return clampZoom(zoom + ZOOM_BUTTON_STEP);
}

export function zoomOut(zoom: number): number {
  return clampZoom(zoom - ZOOM_BUTTON_STEP);
}

/** The zoom that shows the whole canvas with a margin, never above 100 % and never below the minimum. */
export function fitZoom(canvas: Size, viewport: Size): number {
  const width = Math.max(1, viewport.width - FIT_MARGIN);
  const height = Math.max(1, viewport.height - FIT_MARGIN);
  return Math.max(MIN_ZOOM, Math.min(1, width / canvas.width, height / canvas.height));
}

/** The viewport's inner size, or null while it is not mounted or not laid out. */
export function viewportSize(viewport: HTMLElement | null | undefined): Size | null {
  if (!viewport || viewport.clientWidth === 0 || viewport.clientHeight === 0) return null;
  return { width: viewport.clientWidth, height: viewport.clientHeight };
}

/** A screen point in page coordinates; the stage's rectangle already includes the pan offset. */
export function toStagePoint(
  clientX: number,
  clientY: number,
  stage: Pick<DOMRect, "left" | "top">,
  zoom: number,
): { x: number; y: number } {
  return { x: (clientX - stage.left) / zoom, y: (clientY - stage.top) / zoom };
}

export interface WheelZoomInput {
  zoom: number;
  offset: PanOffset;
  /** Vertical wheel delta: negative zooms in. */
  deltaY: number;
  /** The pointer relative to the viewport's centre, in screen pixels. */
  fromCentre: PanOffset;
}

/**
 * One Ctrl+wheel step about the pointer, or null when nothing changes (no vertical movement, or
 * already at the limit). The page point under the pointer stays where it is on the screen.
 */
export function wheelZoom({
  zoom,
  offset,
  deltaY,
  fromCentre,
}: WheelZoomInput): { zoom: number; offset: PanOffset } | null {
  if (!deltaY || !Number.isFinite(deltaY)) return null;
  const next = clampZoom(zoom + (deltaY < 0 ? WHEEL_ZOOM_STEP : -WHEEL_ZOOM_STEP));
  if (next === zoom) return null;
  const ratio = next / zoom;
  return {
    zoom: next,
    offset: {
      x: fromCentre.x - (fromCentre.x - offset.x) * ratio,
      y: fromCentre.y - (fromCentre.y - offset.y) * ratio,
    },
  };
}
