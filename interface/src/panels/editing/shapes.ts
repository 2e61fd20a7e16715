// Shape operations of panel editing: moving the edges that face one side, fitting a panel to a
// rectangle, and adding or removing vertices. Pure; each returns the new points or null.

import {
  isValidReshape,
  MAX_PANEL_POINTS,
  polygonBounds,
  signedArea,
  type Polygon,
  type Vec,
} from "../../document/polygons";

export type Side = "top" | "right" | "bottom" | "left";
export type Points = [number, number][];

export const NUDGE_STEP_MM = 0.1;
/** An edge faces a side when its outward normal's component towards the side exceeds this. */
export const FACING_COMPONENT = 0.5;
export const FIT_TOLERANCE = 0.5;
const MIN_SIDE = 8;
const MIN_AREA = 64;

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A shape whose bounding box is under 8 pixels on a side or whose area is under 64. */
export function isTooSmall(points: Polygon): boolean {
  const box = polygonBounds(points);
  return box.width < MIN_SIDE || box.height < MIN_SIDE || Math.abs(signedArea(points)) < MIN_AREA;
}

const SIDE_AXIS: Record<Side, { axis: 0 | 1; sign: 1 | -1 }> = {
  left: { axis: 0, sign: -1 },
  right: { axis: 0, sign: 1 },
  top: { axis: 1, sign: -1 },
  bottom: { axis: 1, sign: 1 },
};

/** Indexes of the edges whose outward normal points towards the side. */
export function edgesFacing(points: Polygon, side: Side): number[] {
  const { axis, sign } = SIDE_AXIS[side];
  const winding = Math.sign(signedArea(points));
  if (winding === 0) return [];
  const facing: number[] = [];
  for (let i = 0; i < points.length; i++) {
    const p = points[i];
    const q = points[(i + 1) % points.length];
    const dx = q[0] - p[0];
    const dy = q[1] - p[1];
    const length = Math.hypot(dx, dy);
    if (length === 0) continue;
    // The inward normal is (-dy, dx) times the winding's sign; the outward one its opposite.
    const outward: Vec = [(-dy / length) * -winding, (dx / length) * -winding];
    if (outward[axis] * sign > FACING_COMPONENT) facing.push(i);
  }
  return facing;
}

const round6 = (value: number) => Math.round(value * 1e6) / 1e6;

function lineCrossing(p: Vec, d: Vec, q: Vec, e: Vec): Vec | null {
  const denominator = d[0] * e[1] - d[1] * e[0];
  if (Math.abs(denominator) < 1e-12) return null;
  const t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / denominator;
  return [p[0] + d[0] * t, p[1] + d[1] * t];
}

/**
 * Shifts edge `index` along the side's axis so that its outermost coordinate lands on `coordinate`;
 * its two ends slide along the lines of the neighbouring edges (straight when those are parallel
 * to it). Coordinates are rounded to 6 decimals.
 */
export function moveSideEdge(points: Polygon, index: number, side: Side, coordinate: number): Points {
  const { axis, sign } = SIDE_AXIS[side];
  const count = points.length;
  const i0 = index;
  const i1 = (index + 1) % count;
  const a = points[i0];
  const b = points[i1];
  const outermost = sign > 0 ? Math.max(a[axis], b[axis]) : Math.min(a[axis], b[axis]);
  const delta = coordinate - outermost;
  const shift: Vec = axis === 0 ? [delta, 0] : [0, delta];
  const start: Vec = [a[0] + shift[0], a[1] + shift[1]];
  const dir: Vec = [b[0] - a[0], b[1] - a[1]];
  const prev = points[(i0 - 1 + count) % count];
  const next = points[(i1 + 1) % count];
  const newA = lineCrossing(start, dir, prev, [a[0] - prev[0], a[1] - prev[1]]) ?? start;
  const newB = lineCrossing(start, dir, next, [b[0] - next[0], b[1] - next[1]]) ?? [b[0] + shift[0], b[1] + shift[1]];
  const result = points.map(([x, y]): [number, number] => [x, y]);
  result[i0] = [round6(newA[0]), round6(newA[1])];
  result[i1] = [round6(newB[0]), round6(newB[1])];
  return result;
}

function outermostOf(points: Polygon, index: number, side: Side): number {
  const { axis, sign } = SIDE_AXIS[side];
  const a = points[index][axis];
  const b = points[(index + 1) % points.length][axis];
  return sign > 0 ? Math.max(a, b) : Math.min(a, b);
}

/** Moves the edges facing a side outward by `distance` pixels (inward when negative); null when refused. */
export function nudgeSide(points: Polygon, side: Side, distance: number): Points | null {
  if (distance === 0) return null;
  const facing = edgesFacing(points, side);
  if (facing.length === 0) return null;
  const { sign } = SIDE_AXIS[side];
  const winding = Math.sign(signedArea(points));
  let current: Points = points.map(([x, y]) => [x, y]);
  for (const index of facing) {
    current = moveSideEdge(current, index, side, outermostOf(current, index, side) + distance * sign);
    // A side pushed past the opposite one turns the panel inside out: refused like a too small one.
    if (isTooSmall(current) || Math.sign(signedArea(current)) !== winding) return null;
  }
  return current;
}

function rectSide(rect: Rect, side: Side): number {
  switch (side) {
    case "left":
      return rect.x;
    case "right":
      return rect.x + rect.width;
    case "top":
      return rect.y;
    case "bottom":
      return rect.y + rect.height;
  }
}

/** Whether another panel sits right outside the edge, so that moving it would run into that panel. */
function blockedByOther(points: Polygon, index: number, side: Side, others: readonly Polygon[]): boolean {
  const { axis, sign } = SIDE_AXIS[side];
  const other = axis === 0 ? 1 : 0;
  const a = points[index];
  const b = points[(index + 1) % points.length];
  const spanFrom = Math.min(a[other], b[other]);
  const spanTo = Math.max(a[other], b[other]);
  const middle = (a[axis] + b[axis]) / 2;
  return others.some((shape) => {
    const box = polygonBounds(shape);
    const boxFrom = other === 0 ? box.x : box.y;
    const boxTo = boxFrom + (other === 0 ? box.width : box.height);
    const overlap = Math.min(spanTo, boxTo) - Math.max(spanFrom, boxFrom);
    if (overlap <= 1) return false;
    const near = axis === 0 ? box.x : box.y;
    const far = near + (axis === 0 ? box.width : box.height);
    return sign > 0 ? far - middle > FIT_TOLERANCE : middle - near > FIT_TOLERANCE;
  });
}

/**
 * Moves every edge of the shape that faces a side of the target onto that side, in the order left,
 * right, top, bottom, except edges already there, edges another panel blocks, and moves that would
 * make the shape too small or leave the canvas. Null when no edge moved.
 */
export function fitPanelToRect(
  points: Polygon,
  others: readonly Polygon[],
  target: Rect,
  canvas: { width: number; height: number },
): Points | null {
  let current: Points = points.map(([x, y]) => [x, y]);
  let moved = false;
  for (const side of ["left", "right", "top", "bottom"] as const) {
    const goal = rectSide(target, side);
    for (const index of edgesFacing(current, side)) {
      if (Math.abs(outermostOf(current, index, side) - goal) <= FIT_TOLERANCE) continue;
      if (blockedByOther(current, index, side, others)) continue;
      const next = moveSideEdge(current, index, side, goal);
      const inside = next.every(
        ([x, y]) =>
          x >= -FIT_TOLERANCE &&
          y >= -FIT_TOLERANCE &&
          x <= canvas.width + FIT_TOLERANCE &&
          y <= canvas.height + FIT_TOLERANCE,
      );
      if (isTooSmall(next) || !inside) continue;
      current = next;
      moved = true;
    }
  }
  return moved ? current : null;
}

/** The shape with the midpoint of edge `index` inserted after the edge's first point; null at 64 points. */
export function insertMidpoint(points: Polygon, index: number): Points | null {
  if (points.length >= MAX_PANEL_POINTS) return null;
  const a = points[index];
  const b = points[(index + 1) % points.length];
  const result: Points = points.map(([x, y]) => [x, y]);
  result.splice(index + 1, 0, [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2]);
  return result;
}

export type VertexRemoval = { ok: true; points: Points } | { ok: false; reason: "min" | "refused" };

/** The shape without point `index`: refused with 3 points or fewer, or when the shape would break. */
export function removeVertexAt(points: Polygon, index: number): VertexRemoval {
  if (points.length <= 3) return { ok: false, reason: "min" };
  const result: Points = points.filter((_, i) => i !== index).map(([x, y]) => [x, y]);
  return isValidReshape(points, result) ? { ok: true, points: result } : { ok: false, reason: "refused" };
}
