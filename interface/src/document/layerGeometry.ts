// Where a layer or a placed picture sits on the page: axis scales, visible box and crop, its own
// axes, and rotation normalising and snapping. The stage, the gestures, the lettering drawers and
// the raster renderer all place things through this one module so that they agree to the pixel.

import type { CropRect, ImageLayer, Layer } from "./schema";

export const MIN_CROP_SIDE = 8;
export const CROP_EPSILON = 1e-6;
export const ROTATION_SNAP_DEGREES = 5;

export interface ScalePair {
  x: number;
  y: number;
}

export interface Vector {
  x: number;
  y: number;
}

export interface ArtworkSize {
  width: number;
  height: number;
}

export type Axis = "x" | "y";
export type CropHandle = "tl" | "tr" | "bl" | "br" | "l" | "r" | "t" | "b";

const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);

/** Horizontal and vertical scale of an image layer or a placed picture. */
export function axisScale(item: { scale: number; scaleY?: number }): ScalePair {
  return { x: item.scale, y: item.scaleY ?? item.scale };
}

/** Text always scales uniformly, whatever else the layer carries. */
export function layerScale(layer: Layer): ScalePair {
  return layer.type === "text" ? { x: layer.scale, y: layer.scale } : axisScale(layer);
}

export function cssScale(scale: ScalePair): string {
  return scale.x === scale.y ? `scale(${scale.x})` : `scale(${scale.x}, ${scale.y})`;
}

export function rotatePoint(x: number, y: number, radians: number): Vector {
  const cos = Math.cos(radians);
  const sin = Math.sin(radians);
  return { x: cos * x - sin * y, y: sin * x + cos * y };
}

const toRadians = (degrees: number) => (degrees * Math.PI) / 180;

/** Unit vector of the layer's own axis on the page. */
export function localAxisVector(rotation: number, axis: Axis): Vector {
  const r = toRadians(rotation);
  return axis === "x" ? { x: Math.cos(r), y: Math.sin(r) } : { x: -Math.sin(r), y: Math.cos(r) };
}

/** The page axis closest to the layer's own axis; a tie keeps the same axis. */
export function dominantScreenAxis(rotation: number, axis: Axis): Axis {
  const r = toRadians(rotation);
  if (Math.abs(Math.cos(r)) >= Math.abs(Math.sin(r))) return axis;
  return axis === "x" ? "y" : "x";
}

export function clampCrop(crop: CropRect | undefined, size: ArtworkSize): CropRect {
  const whole = { x: 0, y: 0, width: size.width, height: size.height };
  if (!crop) return whole;
  const left = clamp(crop.x, 0, size.width);
  const top = clamp(crop.y, 0, size.height);
  const right = clamp(crop.x + crop.width, left, size.width);
  const bottom = clamp(crop.y + crop.height, top, size.height);
  if (right - left <= 0 || bottom - top <= 0) return whole;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

export function isWholeArtwork(rect: CropRect, size: ArtworkSize): boolean {
  return (
    Math.abs(rect.x) < CROP_EPSILON &&
    Math.abs(rect.y) < CROP_EPSILON &&
    Math.abs(rect.width - size.width) < CROP_EPSILON &&
    Math.abs(rect.height - size.height) < CROP_EPSILON
  );
}

/** The crop that actually hides something, or undefined. */
export function effectiveCrop(layer: Layer): CropRect | undefined {
  if (layer.type !== "image" || !layer.crop) return undefined;
  const clamped = clampCrop(layer.crop, layer);
  return isWholeArtwork(clamped, layer) ? undefined : clamped;
}

/** Centre of the visible part, in artwork pixels. */
export function cropCenter(layer: ImageLayer): Vector {
  const crop = effectiveCrop(layer);
  if (!crop) return { x: layer.width / 2, y: layer.height / 2 };
  return { x: crop.x + crop.width / 2, y: crop.y + crop.height / 2 };
}

/** Page position of the centre of the whole, uncropped artwork. */
export function cropViewCenter(layer: ImageLayer): Vector {
  const scale = layerScale(layer);
  const crop = clampCrop(layer.crop, layer);
  const cx = crop.x + crop.width / 2;
  const cy = crop.y + crop.height / 2;
  const offset = rotatePoint(
    scale.x * (layer.width / 2 - cx),
    scale.y * (layer.height / 2 - cy),
    toRadians(layer.rotation),
  );
  return { x: layer.x + offset.x, y: layer.y + offset.y };
}

/** The crop after dragging `handle` to the artwork point (u, v); sides never come closer than the minimum. */
export function resizeCrop(start: CropRect, handle: CropHandle, u: number, v: number, size: ArtworkSize): CropRect {
  const minWidth = Math.min(MIN_CROP_SIDE, size.width);
  const minHeight = Math.min(MIN_CROP_SIDE, size.height);
  let left = start.x;
  let top = start.y;
  let right = start.x + start.width;
  let bottom = start.y + start.height;
  if (handle === "tl" || handle === "bl" || handle === "l") left = clamp(u, 0, right - minWidth);
  else if (handle === "tr" || handle === "br" || handle === "r") right = clamp(u, left + minWidth, size.width);
  if (handle === "tl" || handle === "tr" || handle === "t") top = clamp(v, 0, bottom - minHeight);
  else if (handle === "bl" || handle === "br" || handle === "b") bottom = clamp(v, top + minHeight, size.height);
  return { x: left, y: top, width: right - left, height: bottom - top };
}

export interface CropDragState {
  pointerId: number;
  layerId: string;
  handle: CropHandle;
  theta: number;
  scale: ScalePair;
  rotation: number;
  artwork: ArtworkSize;
  startCrop: CropRect;
  /** Page position of the artwork's top left corner. */
  origin: Vector;
}

export function cropDragStart(layer: ImageLayer, handle: CropHandle, pointerId: number): CropDragState {
  const theta = toRadians(layer.rotation);
  const scale = layerScale(layer);
  const artwork = { width: layer.width, height: layer.height };
  const startCrop = clampCrop(layer.crop, artwork);
  const cx = startCrop.x + startCrop.width / 2;
  const cy = startCrop.y + startCrop.height / 2;
  const corner = rotatePoint(scale.x * cx, scale.y * cy, theta);
  return {
    pointerId,
    layerId: layer.id,
    handle,
    theta,
    scale,
    rotation: layer.rotation,
    artwork,
    startCrop,
    origin: { x: layer.x - corner.x, y: layer.y - corner.y },
  };
}

/** The layer with the crop dragged to `point`; the artwork itself stays where it is on the page. */
export function applyCropDrag(layer: ImageLayer, drag: CropDragState, point: Vector): ImageLayer {
  const local = rotatePoint(point.x - drag.origin.x, point.y - drag.origin.y, -drag.theta);
  const crop = resizeCrop(drag.startCrop, drag.handle, local.x / drag.scale.x, local.y / drag.scale.y, drag.artwork);
  const centre = rotatePoint(
    drag.scale.x * (crop.x + crop.width / 2),
    drag.scale.y * (crop.y + crop.height / 2),
    drag.theta,
  );
  const moved = { ...layer, x: drag.origin.x + centre.x, y: drag.origin.y + centre.y };
  if (isWholeArtwork(crop, drag.artwork)) {
    const { crop: _dropped, ...uncropped } = moved;
    return uncropped;
  }
  return { ...moved, crop };
}

/** Degrees in (-180, 180]; anything non-finite is 0. */
export function normalizeRotation(degrees: number): number {
  if (!Number.isFinite(degrees)) return 0;
  let t = ((degrees % 360) + 360) % 360;
  if (t > 180) t -= 360;
  return t === 0 ? 0 : t;
}

export function snapRotation(degrees: number, enabled = true): number {
  const normalized = normalizeRotation(degrees);
  if (!enabled) return normalized;
  const nearest = Math.round(normalized / 90) * 90;
  return Math.abs(normalized - nearest) <= ROTATION_SNAP_DEGREES ? normalizeRotation(nearest) : normalized;
}

export function rotationLabel(degrees: number): string {
  return `${normalizeRotation(Math.round(normalizeRotation(degrees)))}°`;
}

/** The stage shows the rotation label only away from upright. */
export function showsRotationLabel(degrees: number): boolean {
  return Math.abs(normalizeRotation(degrees)) >= 0.5;
}
