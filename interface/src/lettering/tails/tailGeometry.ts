// The geometry of a speech bubble's tail: where it starts, the controls of its sides, the chain of
// ellipses of a thought tail, the SVG paths the stage draws and the edits of its points. Pure; the
// stage and the raster drawers share it so that both draw the same tail.
//
// Every point is in the bubble's artwork pixels: the layer's `width` x `height`, origin at its top
// left, before crop, scale and rotation.

import type { BubbleTail, ImageLayer } from "../../document/schema";
import { cropCenter, effectiveCrop, layerScale, rotatePoint, type Vector } from "../../document/layerGeometry";

export type TailShape = "triangle" | "thought";
export type TailPoint = Vector;
export type TailPointKey = "baseStart" | "tip" | "baseEnd" | "curveStart" | "curveEnd";
export type TailCurveKey = "curveStart" | "curveEnd";

/** A tail as drawn; the shape may be missing in older records and then means a triangle. */
export type TailLike = Omit<BubbleTail, "shape"> & { shape?: TailShape };

export interface TailBase {
  baseStart: TailPoint;
  baseEnd: TailPoint;
}

export interface TailControls {
  nearControl: TailPoint;
  farControl: TailPoint;
}

export interface TailEllipse {
  cx: number;
  cy: number;
  /** Radius along the tail's axis. */
  rx: number;
  /** Radius across the axis. */
  ry: number;
  /** The axis angle, in degrees. */
  rotation: number;
}

export interface TailBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Each thought ellipse is this much longer along the axis than across it. */
export const THOUGHT_ELLIPSE_RATIO = 1.285;
/** The last ellipse's size against the first one's. */
export const THOUGHT_LAST_SIZE = 0.324;
/** The smallest gap between neighbouring ellipses, in base radii. */
export const THOUGHT_MIN_GAP = 0.15;
export const THOUGHT_MIN_COUNT = 2;
export const THOUGHT_MAX_COUNT = 8;

const add = (a: Vector, b: Vector): Vector => ({ x: a.x + b.x, y: a.y + b.y });
const sub = (a: Vector, b: Vector): Vector => ({ x: a.x - b.x, y: a.y - b.y });
const mid = (a: Vector, b: Vector): Vector => ({ x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 });
const length = (v: Vector) => Math.hypot(v.x, v.y);
const clamp = (value: number, min: number, max: number) => Math.min(Math.max(value, min), max);

/** Path numbers keep three decimals, so that the path text stays short and stable. */
export function pathNumber(value: number): number {
  const rounded = Math.round(value * 1000) / 1000;
  return rounded === 0 ? 0 : rounded;
}

const pt = (p: Vector) => `${pathNumber(p.x)} ${pathNumber(p.y)}`;

export function tailShape(tail: TailLike): TailShape {
  return tail.shape === "thought" ? "thought" : "triangle";
}

/** The tail a bubble gets when one is added: hanging below its visible box, right of centre. */
export function defaultBubbleTail(layer: ImageLayer, shape: TailShape = "triangle"): BubbleTail {
  const box = effectiveCrop(layer) ?? { x: 0, y: 0, width: layer.width, height: layer.height };
  const at = (u: number, v: number) => ({ x: box.x + u * box.width, y: box.y + v * box.height });
  return { baseStart: at(0.38, 0.78), tip: at(0.72, 1.18), baseEnd: at(0.62, 0.78), shape };
}

/**
 * The quadratic controls of the two sides for a base drawn at `base` (an inset outline moves the
 * base): a stored curve point keeps its offset from its side's midpoint, an absent one gives a
 * straight side.
 */
export function tailControls(tail: TailLike, base: TailBase = tail): TailControls {
  const control = (drawn: Vector, own: Vector, curve: Vector | undefined) => {
    const drawnMid = mid(drawn, tail.tip);
    return curve ? add(drawnMid, sub(curve, mid(own, tail.tip))) : drawnMid;
  };
  return {
    nearControl: control(base.baseStart, tail.baseStart, tail.curveStart),
    farControl: control(base.baseEnd, tail.baseEnd, tail.curveEnd),
  };
}

/** The tail with both base points moved towards the tip, by at most a third of the way. */
export function insetTailBase<T extends TailLike>(tail: T, inset: number): T {
  const moved = (point: Vector): Vector => {
    const towards = sub(tail.tip, point);
    const distance = length(towards);
    if (inset <= 0 || distance === 0) return point;
    const step = Math.min(inset, distance / 3) / distance;
    return { x: point.x + towards.x * step, y: point.y + towards.y * step };
  };
  return { ...tail, baseStart: moved(tail.baseStart), baseEnd: moved(tail.baseEnd) };
}

function thoughtSizes(count: number): number[] {
  const ratio = THOUGHT_LAST_SIZE ** (1 / (count - 1));
  return Array.from({ length: count }, (_, k) => ratio ** k);
}

function pairSum(sizes: number[]): number {
  let sum = 0;
  for (let k = 0; k + 1 < sizes.length; k++) sum += sizes[k] + sizes[k + 1];
  return sum;
}

/**
 * The ellipses of a thought tail, from the base towards the tip: as many as fit with the smallest
 * gap (at least two, overlapping when the tail is short), the first centred on the base's midpoint,
 * the last one's end touching the tip.
 */
export function thoughtEllipses(tail: TailLike): TailEllipse[] {
  const centre = mid(tail.baseStart, tail.baseEnd);
  const axis = sub(tail.tip, centre);
  const axisLength = length(axis);
  if (axisLength === 0) return [];
  const unit = { x: axis.x / axisLength, y: axis.y / axisLength };
  const radius = Math.max(length(sub(tail.baseEnd, tail.baseStart)) / 2, 0.001);
  const rotation = (Math.atan2(unit.y, unit.x) * 180) / Math.PI;
  const available = Math.max(axisLength - THOUGHT_LAST_SIZE * radius, 0);

  let sizes = thoughtSizes(THOUGHT_MIN_COUNT);
  for (let count = THOUGHT_MAX_COUNT; count > THOUGHT_MIN_COUNT; count--) {
    const candidate = thoughtSizes(count);
    if ((pairSum(candidate) + (count - 1) * THOUGHT_MIN_GAP) * radius <= available) {
      sizes = candidate;
      break;
    }
  }
  const gap = (available - radius * pairSum(sizes)) / (sizes.length - 1);

  let distance = 0;
  return sizes.map((size, k) => {
    if (k > 0) distance += (sizes[k - 1] + size) * radius + gap;
    return {
      cx: centre.x + unit.x * distance,
      cy: centre.y + unit.y * distance,
      rx: radius * size,
      ry: (radius / THOUGHT_ELLIPSE_RATIO) * size,
      rotation,
    };
  });
}

function ellipsePath(ellipse: TailEllipse): string {
  const theta = (ellipse.rotation * Math.PI) / 180;
  const along = { x: ellipse.rx * Math.cos(theta), y: ellipse.rx * Math.sin(theta) };
  const start = { x: ellipse.cx - along.x, y: ellipse.cy - along.y };
  const end = { x: ellipse.cx + along.x, y: ellipse.cy + along.y };
  const arc = `A ${pathNumber(ellipse.rx)} ${pathNumber(ellipse.ry)} ${pathNumber(ellipse.rotation)} 0 1`;
  return `M ${pt(start)} ${arc} ${pt(end)} ${arc} ${pt(start)} Z`;
}

function thoughtPath(tail: TailLike): string {
  return thoughtEllipses(tail).map(ellipsePath).join(" ");
}

/** The closed tail shape. */
export function tailFillPath(tail: TailLike): string {
  if (tailShape(tail) === "thought") return thoughtPath(tail);
  const { nearControl, farControl } = tailControls(tail);
  return `M ${pt(tail.baseStart)} Q ${pt(nearControl)} ${pt(tail.tip)} Q ${pt(farControl)} ${pt(tail.baseEnd)} Z`;
}

/** The two outer sides, left open: the base lies inside the bubble and is never stroked. */
export function tailOutlinePath(tail: TailLike, inset: number): string {
  if (tailShape(tail) === "thought") return thoughtPath(tail);
  const drawn = insetTailBase(tail, inset);
  const { nearControl, farControl } = tailControls(tail, drawn);
  return `M ${pt(drawn.baseStart)} Q ${pt(nearControl)} ${pt(tail.tip)} Q ${pt(farControl)} ${pt(drawn.baseEnd)}`;
}

/** The points that bound the tail's drawing, in artwork pixels. */
export function tailExtremes(tail: TailLike): TailPoint[] {
  if (tailShape(tail) === "thought") {
    return thoughtEllipses(tail).flatMap((e) => {
      const reach = Math.max(e.rx, e.ry);
      return [
        { x: e.cx - reach, y: e.cy - reach },
        { x: e.cx + reach, y: e.cy + reach },
      ];
    });
  }
  const drawn = insetTailBase(tail, 0);
  const { nearControl, farControl } = tailControls(tail, drawn);
  return [drawn.baseStart, drawn.baseEnd, tail.tip, nearControl, farControl];
}

/** The box that holds the artwork and the tail, padded for the outline, in artwork pixels. */
export function tailBounds(layer: ImageLayer, tail: TailLike | undefined = layer.bubbleTail): TailBox {
  const points = [{ x: 0, y: 0 }, { x: layer.width, y: layer.height }, ...(tail ? tailExtremes(tail) : [])];
  const pad = (layer.outlineWidth ?? 0) + 2;
  const left = Math.min(...points.map((p) => p.x)) - pad;
  const top = Math.min(...points.map((p) => p.y)) - pad;
  const right = Math.max(...points.map((p) => p.x)) + pad;
  const bottom = Math.max(...points.map((p) => p.y)) + pad;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/**
 * The tail with one point set. Moving an end of a side carries that side's curve point along by
 * as much as the side's midpoint moved, so a bent side keeps its bend.
 */
export function moveTailPoint<T extends TailLike>(tail: T, key: TailPointKey, point: TailPoint): T {
  const next: T = { ...tail, [key]: { x: point.x, y: point.y } };
  if (key === "curveStart" || key === "curveEnd") return next;
  const shifted = (curve: Vector | undefined, end: "baseStart" | "baseEnd") => {
    if (!curve) return undefined;
    const shift = sub(mid(next[end], next.tip), mid(tail[end], tail.tip));
    return add(curve, shift);
  };
  if (tail.curveStart) next.curveStart = shifted(tail.curveStart, "baseStart");
  if (tail.curveEnd) next.curveEnd = shifted(tail.curveEnd, "baseEnd");
  return next;
}

export function straightenTailSide<T extends TailLike>(tail: T, key: TailCurveKey): T {
  const { [key]: _removed, ...rest } = tail;
  return rest as T;
}

/** The shape changes; every point, curve points included, stays for a change back. */
export function setTailShape<T extends TailLike>(tail: T, shape: TailShape): T {
  return { ...tail, shape };
}

/** A dragged point never runs further than two artwork sides outside the artwork. */
export function clampTailPoint(layer: Pick<ImageLayer, "width" | "height">, point: TailPoint): TailPoint {
  return {
    x: clamp(point.x, -2 * layer.width, 3 * layer.width),
    y: clamp(point.y, -2 * layer.height, 3 * layer.height),
  };
}

export interface StageRect {
  left: number;
  top: number;
}

/** A pointer position on the screen as a point of the layer's artwork, clamped. */
export function tailPointFromPointer(
  layer: ImageLayer,
  client: { x: number; y: number },
  stage: StageRect,
  zoom: number,
): TailPoint {
  const page = { x: (client.x - stage.left) / zoom, y: (client.y - stage.top) / zoom };
  const local = rotatePoint(page.x - layer.x, page.y - layer.y, (-layer.rotation * Math.PI) / 180);
  const scale = layerScale(layer);
  const centre = cropCenter(layer);
  return clampTailPoint(layer, { x: local.x / scale.x + centre.x, y: local.y / scale.y + centre.y });
}
