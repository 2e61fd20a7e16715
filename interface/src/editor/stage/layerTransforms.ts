// What each layer gesture does to a layer, as pure functions of what the press recorded and where
// the pointer is now: move, scale (with the text size baked in), stretch and rotate.

import type { Size } from "../../document/paper";
import type { ImageLayer, Layer, TextLayer } from "../../document/schema";
import { snapRotation, type Axis, type Vector } from "../../document/layerGeometry";
import {
  snapBoxCenter,
  snapScaleRatio,
  snapStretchFactor,
  type Guide,
  type SnapContext,
  type StretchEdge,
} from "./snapping";

export const MIN_LAYER_SCALE = 0.05;
export const MAX_LAYER_SCALE = 10;
export const MIN_TEXT_SIZE = 8;
export const MAX_TEXT_SIZE = 400;
export const MAX_STROKE_WIDTH = 30;
/** Screen pixels a press must travel before it moves a layer. */
export const MOVE_THRESHOLD_SCREEN_PX = 4;

const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);
export const clampScale = (scale: number) => clamp(scale, MIN_LAYER_SCALE, MAX_LAYER_SCALE);

export interface Transformed<T> {
  value: T;
  guides: Guide[];
}

export function movedCentre(start: Vector, delta: Vector, box: Size | null, snap: SnapContext): Transformed<Vector> {
  const proposed = { x: start.x + delta.x, y: start.y + delta.y };
  if (!snap.enabled || !box) return { value: proposed, guides: [] };
  const { centre, guides } = snapBoxCenter(proposed, box, snap.lines, snap.tolerance);
  return { value: centre, guides };
}

/**
 * A text layer keeps its scale near 1 by carrying the growth in its font size: the target size T
 * becomes a whole size within limits, the stroke follows in proportion, and the scale takes the rest.
 */
export function bakeTextSize(
  layer: TextLayer,
  effectiveSize: number,
  effectiveStroke: number,
  targetSize: number,
): TextLayer {
  const size = clamp(Math.round(targetSize), MIN_TEXT_SIZE, MAX_TEXT_SIZE);
  const strokeWidth = clamp(Math.round((effectiveStroke * size) / effectiveSize), 0, MAX_STROKE_WIDTH);
  return { ...layer, size, strokeWidth, scale: clampScale(targetSize / size) };
}

/** After a text scale: bake the layer once more from its own values, unless its scale is exactly 1. */
export function rebakeText(layer: TextLayer): TextLayer {
  if (layer.scale === 1) return layer;
  const baked = bakeTextSize(layer, layer.size, layer.strokeWidth, layer.size * layer.scale);
  const same = baked.size === layer.size && baked.strokeWidth === layer.strokeWidth && baked.scale === layer.scale;
  return same ? layer : baked;
}

export interface ScaleStart {
  layer: Layer;
  scale: number;
  scaleY: number | undefined;
  centre: Vector;
  box: Size | null;
  /** Text only: size × scale and strokeWidth × scale at the press. */
  effectiveSize: number;
  effectiveStroke: number;
}

export function scaleStartOf(layer: Layer, box: Size | null): ScaleStart {
  return {
    layer,
    scale: layer.scale,
    scaleY: layer.type === "image" ? layer.scaleY : undefined,
    centre: { x: layer.x, y: layer.y },
    box,
    effectiveSize: layer.type === "text" ? layer.size * layer.scale : 0,
    effectiveStroke: layer.type === "text" ? layer.strokeWidth * layer.scale : 0,
  };
}

/** The layer scaled by the pointer's distance from its centre relative to the press. */
export function scaledLayer(
  start: ScaleStart,
  distanceRatio: number,
  current: Layer,
  snap: SnapContext,
): Transformed<Layer> {
  let scale = clampScale(start.scale * distanceRatio);
  let guides: Guide[] = [];
  if (snap.enabled && start.box) {
    const allowed = (ratio: number) => clampScale(start.scale * ratio) / start.scale;
    const snapped = snapScaleRatio(scale / start.scale, start.centre, start.box, snap.lines, snap.tolerance, allowed);
    scale = start.scale * snapped.ratio;
    guides = snapped.guides;
  }
  if (current.type === "text") {
    const targetSize = (start.effectiveSize * scale) / start.scale;
    return { value: bakeTextSize(current, start.effectiveSize, start.effectiveStroke, targetSize), guides };
  }
  if (start.scaleY !== undefined)
    return { value: { ...current, scale, scaleY: clampScale((start.scaleY * scale) / start.scale) }, guides };
  return { value: { ...current, scale }, guides };
}

export interface StretchStart {
  axis: Axis;
  direction: 1 | -1;
  axisVector: Vector;
  centre: Vector;
  /** The visible size along the axis, in artwork pixels. */
  size: number;
  zoom: number;
  startFactor: number;
  scale: number;
  scaleY: number | undefined;
  edge: StretchEdge | null;
}

export interface StretchInput {
  /** The pointer's displacement since the press, in screen pixels. */
  screenDelta: Vector;
  /** The pointer's page coordinate across the moving edge, for the guide's extent. */
  pointerAcross: number;
  /** The proportional reference taken when Shift went down, or null. */
  reference: number | null;
}

/** The factor before snapping, which the Shift reference is taken from. */
export function proposedStretchFactor(start: StretchStart, screenDelta: Vector): number {
  const along =
    (start.direction * (screenDelta.x * start.axisVector.x + screenDelta.y * start.axisVector.y)) / start.zoom;
  return clampScale(start.startFactor + along / Math.max(1, start.size));
}

/** The image stretched along one of its own axes; the opposite edge stays where it was. */
export function stretchedLayer(
  start: StretchStart,
  input: StretchInput,
  current: ImageLayer,
  snap: SnapContext,
): Transformed<ImageLayer> {
  let factor = proposedStretchFactor(start, input.screenDelta);
  let guides: Guide[] = [];
  if (snap.enabled && start.edge) {
    const snapped = snapStretchFactor(factor, start.edge, snap.lines, snap.tolerance, input.pointerAcross, clampScale);
    factor = snapped.factor;
    guides = snapped.guides;
  }
  const shift = (start.direction * Math.max(1, start.size) * (factor - start.startFactor)) / 2;
  const x = start.centre.x + start.axisVector.x * shift;
  const y = start.centre.y + start.axisVector.y * shift;
  const { scaleY: _old, ...base } = current;
  const startY = start.scaleY ?? start.scale;
  if (input.reference !== null) {
    if (start.scaleY === undefined) return { value: { ...base, x, y, scale: factor }, guides };
    const other = (value: number) => clampScale((value * factor) / (input.reference as number));
    return {
      value:
        start.axis === "x"
          ? { ...base, x, y, scale: factor, scaleY: other(startY) }
          : { ...base, x, y, scale: other(start.scale), scaleY: factor },
      guides,
    };
  }
  return {
    value:
      start.axis === "x"
        ? { ...base, x, y, scale: factor, scaleY: startY }
        : { ...base, x, y, scale: start.scale, scaleY: factor },
    guides,
  };
}

export function rotatedLayer<L extends Layer>(
  current: L,
  startRotation: number,
  startAngle: number,
  angle: number,
  snap: boolean,
): L {
  const degrees = startRotation + ((angle - startAngle) * 180) / Math.PI;
  return { ...current, rotation: snapRotation(degrees, snap) };
}
