// The pure parts of the panel edit drags: the shapes a vertex, edge or gutter drag gives, the lines
// they snap to (axis-aligned and slanted, one gutter away, and the extensions of the dragged
// vertex's own edges), and the snapping rules with Shift and Alt.

import { isValidReshape, type Polygon, type Vec } from "../../document/polygons";
import type { Points } from "./shapes";

export const SNAP_TOLERANCE_PX = 6;
export const AXIS_TOLERANCE = 0.035;
export const MERGE_DISTANCE = 0.5;
/** Screen pixels a press must travel before the drag changes anything. */
export const DRAG_ARM_THRESHOLD_PX = 4;

export type SnapKind = "gutter" | "extension";
export interface AxisLine {
  position: number;
  min: number;
  max: number;
  kind?: SnapKind;
}
export interface SlantedLine {
  origin: Vec;
  direction: Vec;
  from: number;
  to: number;
  kind?: SnapKind;
}
export type Guide =
  | { axis: "x" | "y"; position: number; extent: [number, number]; kind?: SnapKind }
  | { axis: "line"; from: Vec; to: Vec; kind?: SnapKind };

export interface Canvas {
  width: number;
  height: number;
}
interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Whether a press has moved far enough (in screen pixels) to become a drag. */
export function dragArmed(start: Vec, now: Vec): boolean {
  return Math.hypot(now[0] - start[0], now[1] - start[1]) >= DRAG_ARM_THRESHOLD_PX;
}

const sub = (a: Vec, b: Vec): Vec => [a[0] - b[0], a[1] - b[1]];
const dot = (a: Vec, b: Vec) => a[0] * b[0] + a[1] * b[1];
const cross = (a: Vec, b: Vec) => a[0] * b[1] - a[1] * b[0];
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

function edgeOf(points: Polygon, i: number): { a: Vec; b: Vec; length: number; dir: Vec } {
  const a = points[i];
  const b = points[(i + 1) % points.length];
  const length = Math.hypot(b[0] - a[0], b[1] - a[1]);
  return { a, b, length, dir: length > 0 ? [(b[0] - a[0]) / length, (b[1] - a[1]) / length] : [0, 0] };
}

/** The unit vector from a panel's edge towards its outside. */
function outwardNormal(points: Polygon, dir: Vec): Vec {
  let area = 0;
  for (let i = 0; i < points.length; i++) {
    const p = points[i];
    const q = points[(i + 1) % points.length];
    area += p[0] * q[1] - q[0] * p[1];
  }
  const s = Math.sign(area) || 1;
  return [dir[1] * s, -dir[0] * s];
}

function addAxisLine(list: AxisLine[], line: AxisLine): void {
  const near = list.find((existing) => Math.abs(existing.position - line.position) < MERGE_DISTANCE);
  if (!near) {
    list.push(line);
    return;
  }
  near.min = Math.min(near.min, line.min);
  near.max = Math.max(near.max, line.max);
  if (line.kind === undefined) delete near.kind;
}

/**
 * The x lines (vertical) and y lines (horizontal) a drag snaps to: the axis-aligned edges of the
 * other panels and, with a gutter, the lines one gutter outside them; the canvas sides; the sides
 * of the given rectangles (base frame and trim).
 */
export function panelSnapLines(
  panels: readonly { id: string; points: Polygon }[],
  canvas: Canvas,
  excludedId: string | null,
  gutter: number,
  rects: readonly Rect[],
): { x: AxisLine[]; y: AxisLine[] } {
  const x: AxisLine[] = [];
  const y: AxisLine[] = [];
  for (const panel of panels) {
    if (panel.id === excludedId) continue;
    for (let i = 0; i < panel.points.length; i++) {
      const { a, b, length, dir } = edgeOf(panel.points, i);
      if (length === 0) continue;
      const out = outwardNormal(panel.points, dir);
      if (Math.abs(b[0] - a[0]) / length <= AXIS_TOLERANCE) {
        const position = (a[0] + b[0]) / 2;
        const range = { min: Math.min(a[1], b[1]), max: Math.max(a[1], b[1]) };
        addAxisLine(x, { position, ...range });
        if (gutter > 0) addAxisLine(x, { position: position + Math.sign(out[0]) * gutter, ...range, kind: "gutter" });
      } else if (Math.abs(b[1] - a[1]) / length <= AXIS_TOLERANCE) {
        const position = (a[1] + b[1]) / 2;
        const range = { min: Math.min(a[0], b[0]), max: Math.max(a[0], b[0]) };
        addAxisLine(y, { position, ...range });
        if (gutter > 0) addAxisLine(y, { position: position + Math.sign(out[1]) * gutter, ...range, kind: "gutter" });
      }
    }
  }
  addAxisLine(x, { position: 0, min: 0, max: canvas.height });
  addAxisLine(x, { position: canvas.width, min: 0, max: canvas.height });
  addAxisLine(y, { position: 0, min: 0, max: canvas.width });
  addAxisLine(y, { position: canvas.height, min: 0, max: canvas.width });
  for (const rect of rects) {
    addAxisLine(x, { position: rect.x, min: rect.y, max: rect.y + rect.height });
    addAxisLine(x, { position: rect.x + rect.width, min: rect.y, max: rect.y + rect.height });
    addAxisLine(y, { position: rect.y, min: rect.x, max: rect.x + rect.width });
    addAxisLine(y, { position: rect.y + rect.height, min: rect.x, max: rect.x + rect.width });
  }
  return { x, y };
}

const isSlanted = (dir: Vec) => Math.abs(dir[0]) > AXIS_TOLERANCE && Math.abs(dir[1]) > AXIS_TOLERANCE;
const parallel = (a: Vec, b: Vec) => Math.abs(cross(a, b)) <= AXIS_TOLERANCE;
const lineDistance = (line: SlantedLine, p: Vec) => Math.abs(cross(line.direction, sub(p, line.origin)));

function addSlanted(list: SlantedLine[], line: SlantedLine): void {
  const near = list.find(
    (existing) => parallel(existing.direction, line.direction) && lineDistance(existing, line.origin) < MERGE_DISTANCE,
  );
  if (!near) {
    list.push(line);
    return;
  }
  const ends = [line.from, line.to].map((t) =>
    dot(
      sub([line.origin[0] + line.direction[0] * t, line.origin[1] + line.direction[1] * t], near.origin),
      near.direction,
    ),
  );
  near.from = Math.min(near.from, ...ends);
  near.to = Math.max(near.to, ...ends);
  if (line.kind === undefined) delete near.kind;
}

function lineThrough(a: Vec, b: Vec, kind?: SnapKind): SlantedLine | null {
  const length = Math.hypot(b[0] - a[0], b[1] - a[1]);
  if (length < 1) return null;
  const direction: Vec = [(b[0] - a[0]) / length, (b[1] - a[1]) / length];
  if (!isSlanted(direction)) return null;
  return { origin: a, direction, from: 0, to: length, ...(kind ? { kind } : {}) };
}

/**
 * Slanted lines for snapping: the slanted edges of the other panels (and one gutter outside them),
 * and for a dragged vertex the line through its two neighbours and the lines of the two edges
 * beyond them, of kind "extension".
 */
export function slantedSnapLines(
  panels: readonly { id: string; points: Polygon }[],
  excludedId: string | null,
  gutter: number,
  dragged: { points: Polygon; index: number } | null,
): SlantedLine[] {
  const lines: SlantedLine[] = [];
  for (const panel of panels) {
    if (panel.id === excludedId) continue;
    for (let i = 0; i < panel.points.length; i++) {
      const { a, b } = edgeOf(panel.points, i);
      const line = lineThrough(a, b);
      if (!line) continue;
      addSlanted(lines, line);
      if (gutter > 0) {
        const out = outwardNormal(panel.points, line.direction);
        const shift = (p: Vec): Vec => [p[0] + out[0] * gutter, p[1] + out[1] * gutter];
        addSlanted(lines, { ...line, origin: shift(line.origin), kind: "gutter" });
      }
    }
  }
  if (dragged && dragged.points.length >= 3) {
    const n = dragged.points.length;
    const at = (k: number) => dragged.points[(((dragged.index + k) % n) + n) % n];
    const extensions = [lineThrough(at(-1), at(1), "extension")];
    if (n >= 4) extensions.push(lineThrough(at(-2), at(-1), "extension"), lineThrough(at(2), at(1), "extension"));
    for (const line of extensions) if (line) addSlanted(lines, line);
  }
  return lines;
}

function axisGuide(axis: "x" | "y", line: AxisLine, p: Vec): Guide {
  const along = axis === "x" ? p[1] : p[0];
  return {
    axis,
    position: line.position,
    extent: [Math.min(line.min, along), Math.max(line.max, along)],
    ...(line.kind ? { kind: line.kind } : {}),
  };
}

function slantedGuide(line: SlantedLine, p: Vec): Guide {
  const t = dot(sub(p, line.origin), line.direction);
  const from = Math.min(line.from, t);
  const to = Math.max(line.to, t);
  const point = (s: number): Vec => [line.origin[0] + line.direction[0] * s, line.origin[1] + line.direction[1] * s];
  return { axis: "line", from: point(from), to: point(to), ...(line.kind ? { kind: line.kind } : {}) };
}

/** The nearest line within tolerance; a later one wins a tie. */
function nearestAxis(lines: readonly AxisLine[], value: number, tolerance: number): AxisLine | null {
  let best: AxisLine | null = null;
  let bestDistance = Infinity;
  for (const line of lines) {
    const distance = Math.abs(line.position - value);
    if (distance <= tolerance && distance <= bestDistance) {
      best = line;
      bestDistance = distance;
    }
  }
  return best;
}

function lineCrossing(a: SlantedLine, b: SlantedLine): Vec | null {
  const denominator = cross(a.direction, b.direction);
  if (Math.abs(denominator) < 1e-12) return null;
  const t = cross(sub(b.origin, a.origin), b.direction) / denominator;
  return [a.origin[0] + a.direction[0] * t, a.origin[1] + a.direction[1] * t];
}

/** Snaps a dragged vertex: to a slanted line (and where it meets another line), else to x and y lines. */
export function snapVertex(
  p: Vec,
  axes: { x: readonly AxisLine[]; y: readonly AxisLine[] },
  slanted: readonly SlantedLine[],
  tolerance: number,
): { point: Vec; guides: Guide[] } {
  let line: SlantedLine | null = null;
  let lineDist = Infinity;
  for (const candidate of slanted) {
    const distance = lineDistance(candidate, p);
    if (distance <= tolerance && distance <= lineDist) {
      line = candidate;
      lineDist = distance;
    }
  }
  if (!line) {
    const guides: Guide[] = [];
    const point: [number, number] = [p[0], p[1]];
    const xLine = nearestAxis(axes.x, p[0], tolerance);
    const yLine = nearestAxis(axes.y, p[1], tolerance);
    if (xLine) point[0] = xLine.position;
    if (yLine) point[1] = yLine.position;
    if (xLine) guides.push(axisGuide("x", xLine, point));
    if (yLine) guides.push(axisGuide("y", yLine, point));
    return { point, guides };
  }
  const t = dot(sub(p, line.origin), line.direction);
  const projected: Vec = [line.origin[0] + line.direction[0] * t, line.origin[1] + line.direction[1] * t];
  for (const other of slanted) {
    if (other === line || parallel(other.direction, line.direction) || lineDistance(other, projected) > tolerance)
      continue;
    const crossing = lineCrossing(line, other);
    if (crossing) return { point: crossing, guides: [slantedGuide(line, crossing), slantedGuide(other, crossing)] };
  }
  let best: { travel: number; axis: "x" | "y"; axisLine: AxisLine } | null = null;
  for (const axis of ["x", "y"] as const) {
    const component = axis === "x" ? line.direction[0] : line.direction[1];
    if (Math.abs(component) < 1e-6) continue;
    for (const axisLine of axes[axis]) {
      const travel = (axisLine.position - (axis === "x" ? projected[0] : projected[1])) / component;
      if (Math.abs(travel) <= tolerance && (!best || Math.abs(travel) < Math.abs(best.travel)))
        best = { travel, axis, axisLine };
    }
  }
  if (best) {
    const point: Vec = [projected[0] + line.direction[0] * best.travel, projected[1] + line.direction[1] * best.travel];
    return { point, guides: [slantedGuide(line, point), axisGuide(best.axis, best.axisLine, point)] };
  }
  return { point: projected, guides: [slantedGuide(line, projected)] };
}

/** With Shift: the pointer projected onto the nearer of the vertex's two edges (the first on a tie). */
export function constrainToAdjacentEdge(start: Polygon, index: number, p: Vec): Vec {
  const n = start.length;
  const origin = start[index];
  let best: Vec = p;
  let bestDistance = Infinity;
  for (const neighbour of [start[(index - 1 + n) % n], start[(index + 1) % n]]) {
    const d = sub(neighbour, origin);
    const length = Math.hypot(d[0], d[1]);
    if (length === 0) continue;
    const u: Vec = [d[0] / length, d[1] / length];
    const t = dot(sub(p, origin), u);
    const projected: Vec = [origin[0] + u[0] * t, origin[1] + u[1] * t];
    const distance = Math.hypot(p[0] - projected[0], p[1] - projected[1]);
    if (distance < bestDistance) {
      best = projected;
      bestDistance = distance;
    }
  }
  return best;
}

/** The vertex moved to the point (clamped into the canvas); null when the shape would break. */
export function moveVertex(points: Polygon, index: number, point: Vec, canvas: Canvas): Points | null {
  const next: Points = points.map(([x, y]) => [x, y]);
  next[index] = [clamp(point[0], 0, canvas.width), clamp(point[1], 0, canvas.height)];
  return isValidReshape(points, next) ? next : null;
}

/** How far edge `index` may travel along `direction` with both ends staying inside the canvas. */
export function edgeTravelRange(
  points: Polygon,
  index: number,
  direction: Vec,
  canvas: Canvas,
): { min: number; max: number } | null {
  const { a, b } = edgeOf(points, index);
  let min = -Infinity;
  let max = Infinity;
  for (const end of [a, b]) {
    for (const axis of [0, 1] as const) {
      const size = axis === 0 ? canvas.width : canvas.height;
      const d = direction[axis];
      if (Math.abs(d) < 1e-12) {
        if (end[axis] < -1e-6 || end[axis] > size + 1e-6) return null;
        continue;
      }
      const lo = (0 - end[axis]) / d;
      const hi = (size - end[axis]) / d;
      min = Math.max(min, Math.min(lo, hi));
      max = Math.min(max, Math.max(lo, hi));
    }
  }
  return min <= max ? { min, max } : null;
}

/** Both ends of edge `index` moved by `travel` along `direction`, clamped to the canvas; null when refused. */
export function moveEdge(
  points: Polygon,
  index: number,
  direction: Vec,
  travel: number,
  canvas: Canvas,
): Points | null {
  const range = edgeTravelRange(points, index, direction, canvas);
  if (!range) return null;
  const t = clamp(travel, range.min, range.max);
  const next: Points = points.map(([x, y]) => [x, y]);
  for (const k of [index, (index + 1) % points.length])
    next[k] = [points[k][0] + direction[0] * t, points[k][1] + direction[1] * t];
  return isValidReshape(points, next) ? next : null;
}

/** The unit axis a gutter moves along: its normal's dominant axis, a zero sign counting as 1. */
export function gutterAxis(normal: Vec): Vec {
  const sign = (v: number) => (v < 0 ? -1 : 1);
  return Math.abs(normal[0]) >= Math.abs(normal[1]) ? [sign(normal[0]), 0] : [0, sign(normal[1])];
}

/** Both panels of a gutter with its two edges moved together; null when either shape is refused. */
export function moveGutter(
  pointsA: Polygon,
  edgeA: number,
  pointsB: Polygon,
  edgeB: number,
  normal: Vec,
  travel: number,
  canvas: Canvas,
): { a: Points; b: Points } | null {
  const u = gutterAxis(normal);
  const rangeA = edgeTravelRange(pointsA, edgeA, u, canvas);
  const rangeB = edgeTravelRange(pointsB, edgeB, u, canvas);
  if (!rangeA || !rangeB) return null;
  const t = clamp(travel, Math.max(rangeA.min, rangeB.min), Math.min(rangeA.max, rangeB.max));
  const shift = (points: Polygon, index: number): Points => {
    const next: Points = points.map(([x, y]) => [x, y]);
    for (const k of [index, (index + 1) % points.length]) next[k] = [points[k][0] + u[0] * t, points[k][1] + u[1] * t];
    return next;
  };
  const a = shift(pointsA, edgeA);
  const b = shift(pointsB, edgeB);
  return isValidReshape(pointsA, a) && isValidReshape(pointsB, b) ? { a, b } : null;
}

/**
 * Snaps an edge drag's travel: an axis-aligned edge to the nearest x or y line, else a slanted
 * edge to the nearest parallel slanted line. `normal` is the edge's unit normal at the start.
 */
export function snapEdgeTravel(
  start: Polygon,
  index: number,
  normal: Vec,
  travel: number,
  axes: { x: readonly AxisLine[]; y: readonly AxisLine[] },
  slanted: readonly SlantedLine[],
  tolerance: number,
): { travel: number; guides: Guide[] } {
  const { a, b, length, dir } = edgeOf(start, index);
  if (length < 1) return { travel, guides: [] };
  const mid: Vec = [(a[0] + b[0]) / 2 + normal[0] * travel, (a[1] + b[1]) / 2 + normal[1] * travel];
  const vertical = Math.abs(b[0] - a[0]) / length <= AXIS_TOLERANCE;
  const horizontal = Math.abs(b[1] - a[1]) / length <= AXIS_TOLERANCE;
  if (vertical || horizontal) {
    const axis = vertical ? "x" : "y";
    const component = vertical ? normal[0] : normal[1];
    const mean = vertical ? mid[0] : mid[1];
    const line = Math.abs(component) < 1e-6 ? null : nearestAxis(axes[axis], mean, tolerance);
    if (line) return { travel: travel + (line.position - mean) / component, guides: [axisGuide(axis, line, mid)] };
    return { travel, guides: [] };
  }
  let best: { distance: number; line: SlantedLine } | null = null;
  for (const line of slanted) {
    if (!parallel(line.direction, dir)) continue;
    // The line's distance from the moved midpoint along the normal.
    const denominator = cross(line.direction, normal);
    if (Math.abs(denominator) < 1e-12) continue;
    const distance = cross(line.direction, sub(line.origin, mid)) / denominator;
    if (Math.abs(distance) <= tolerance && (!best || Math.abs(distance) < Math.abs(best.distance)))
      best = { distance, line };
  }
  if (!best) return { travel, guides: [] };
  const moved = travel + best.distance;
  return {
    travel: moved,
    guides: [slantedGuide(best.line, [mid[0] + normal[0] * best.distance, mid[1] + normal[1] * best.distance])],
  };
}
