// Polygon geometry of panels: simple polygons of 3 to 64 points in canvas pixels, origin top left,
// y downwards, closed implicitly. Every function here is pure and leaves its input unchanged.

import type { Rect } from "./paper";

export type Vec = readonly [number, number];
export type Polygon = readonly Vec[];

/** Tolerance of the predicates below. */
export const GEOMETRY_EPSILON = 1e-6;
export const MAX_PANEL_POINTS = 64;
/** The smallest area, in square pixels, a reshaped panel may keep. */
export const MIN_PANEL_AREA = 400;

export function polygonBounds(points: Polygon): Rect {
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const [x, y] of points) {
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
  }
  return { x: minX, y: minY, width: maxX - minX, height: maxY - minY };
}

/** Twice the signed area: the shoelace sum. */
function shoelace(points: Polygon): number {
  let sum = 0;
  for (let i = 0; i < points.length; i++) {
    const [x0, y0] = points[i];
    const [x1, y1] = points[(i + 1) % points.length];
    sum += x0 * y1 - x1 * y0;
  }
  return sum;
}

/** Positive for polygons listed clockwise on screen (y downwards). */
export function signedArea(points: Polygon): number {
  return shoelace(points) / 2;
}

export function polygonCentroid(points: Polygon): [number, number] {
  const twiceArea = shoelace(points);
  if (Math.abs(twiceArea) < 1e-9) {
    // A degenerate polygon has no area centroid: its points' mean stands in.
    const sx = points.reduce((sum, [x]) => sum + x, 0);
    const sy = points.reduce((sum, [, y]) => sum + y, 0);
    return [sx / points.length, sy / points.length];
  }
  let cx = 0;
  let cy = 0;
  for (let i = 0; i < points.length; i++) {
    const [x0, y0] = points[i];
    const [x1, y1] = points[(i + 1) % points.length];
    const cross = x0 * y1 - x1 * y0;
    cx += (x0 + x1) * cross;
    cy += (y0 + y1) * cross;
  }
  return [cx / (3 * twiceArea), cy / (3 * twiceArea)];
}

/** Even-odd rule; a point exactly on an edge may fall either way. */
export function pointInPolygon([px, py]: Vec, points: Polygon): boolean {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if (yi > py !== yj > py && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function cross(p: Vec, q: Vec, r: Vec): number {
  return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

function distance(p: Vec, q: Vec): number {
  return Math.hypot(q[0] - p[0], q[1] - p[1]);
}

/** Where p projects along the segment a→b, in pixels from a. */
function projection(a: Vec, b: Vec, p: Vec): number {
  const length = distance(a, b);
  return ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / length;
}

function distanceToLine(a: Vec, b: Vec, p: Vec): number {
  return Math.abs(cross(a, b, p)) / distance(a, b);
}

/** Whether p lies on the segment a→b away from both of its ends. */
function strictlyInside(a: Vec, b: Vec, p: Vec): boolean {
  if (distanceToLine(a, b, p) >= GEOMETRY_EPSILON) return false;
  const along = projection(a, b, p);
  return along > GEOMETRY_EPSILON && along < distance(a, b) - GEOMETRY_EPSILON;
}

/**
 * Whether segments a→b and c→d share more than a common endpoint: a proper crossing, an endpoint
 * strictly inside the other segment, or a collinear overlap longer than the tolerance.
 */
export function segmentsIntersect(a: Vec, b: Vec, c: Vec, d: Vec): boolean {
  const lengthAB = distance(a, b);
  if (lengthAB < GEOMETRY_EPSILON || distance(c, d) < GEOMETRY_EPSILON) return false;

  if (cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0) return true;

  if (strictlyInside(a, b, c) || strictlyInside(a, b, d) || strictlyInside(c, d, a) || strictlyInside(c, d, b))
    return true;

  const collinear =
    distanceToLine(a, b, c) < GEOMETRY_EPSILON &&
    distanceToLine(a, b, d) < GEOMETRY_EPSILON &&
    distanceToLine(c, d, a) < GEOMETRY_EPSILON &&
    distanceToLine(c, d, b) < GEOMETRY_EPSILON;
  if (!collinear) return false;
  const clamp = (value: number) => Math.min(lengthAB, Math.max(0, value));
  const pc = clamp(projection(a, b, c));
  const pd = clamp(projection(a, b, d));
  const overlap = Math.min(lengthAB, Math.max(pc, pd)) - Math.max(0, Math.min(pc, pd));
  return overlap > GEOMETRY_EPSILON;
}

/** No two edges that are not neighbours meet; a triangle always passes. */
export function isSimplePolygon(points: Polygon): boolean {
  const count = points.length;
  if (count < 4) return true;
  for (let i = 0; i < count; i++) {
    for (let s = i + 2; s < count; s++) {
      // The first and the last edge share point 0.
      if (i === 0 && s === count - 1) continue;
      if (segmentsIntersect(points[i], points[(i + 1) % count], points[s], points[(s + 1) % count])) return false;
    }
  }
  return true;
}

export interface HalfPlane {
  origin: Vec;
  normal: Vec;
}

/** The part of the polygon where (p - origin) · normal ≥ 0; empty when fewer than 3 points remain. */
export function clipPolygon(points: Polygon, { origin, normal }: HalfPlane): [number, number][] {
  const side = ([x, y]: Vec) => (x - origin[0]) * normal[0] + (y - origin[1]) * normal[1];
  const result: [number, number][] = [];
  let previous = points[points.length - 1];
  for (const current of points) {
    const fl = side(previous);
    const fs = side(current);
    if (fl >= 0 !== fs >= 0) {
      const t = fl / (fl - fs);
      result.push([previous[0] + t * (current[0] - previous[0]), previous[1] + t * (current[1] - previous[1])]);
    }
    if (fs >= 0) result.push([current[0], current[1]]);
    previous = current;
  }
  return result.length < 3 ? [] : result;
}

/** The middle of the widest inside stretch of the horizontal line at y, if the line meets the polygon. */
export function widestScanlineMidpoint(points: Polygon, y: number): [number, number] | null {
  const crossings: number[] = [];
  for (let i = 0; i < points.length; i++) {
    const [x1, y1] = points[i];
    const [x2, y2] = points[(i + 1) % points.length];
    if (y1 > y !== y2 > y) crossings.push(x1 + ((y - y1) * (x2 - x1)) / (y2 - y1));
  }
  crossings.sort((p, q) => p - q);
  let best: [number, number] | null = null;
  let bestWidth = -Infinity;
  for (let i = 0; i + 1 < crossings.length; i += 2) {
    const width = crossings[i + 1] - crossings[i];
    if (width > bestWidth) {
      bestWidth = width;
      best = [(crossings[i] + crossings[i + 1]) / 2, y];
    }
  }
  return best;
}

/** Where a panel's number is centred: inside the panel even when its centroid is not. */
export function panelLabelPoint(points: Polygon): [number, number] {
  const centroid = polygonCentroid(points);
  if (pointInPolygon(centroid, points)) return centroid;
  const bounds = polygonBounds(points);
  return (
    widestScanlineMidpoint(points, centroid[1]) ??
    widestScanlineMidpoint(points, bounds.y + bounds.height / 2) ?? [
      bounds.x + bounds.width / 2,
      bounds.y + bounds.height / 2,
    ]
  );
}

/** The last panel in list order whose polygon holds the point: the one drawn on top. */
export function findPanelAt<P extends { points: Polygon }>(panels: readonly P[], point: Vec): P | null {
  for (let i = panels.length - 1; i >= 0; i--) {
    if (pointInPolygon(point, panels[i].points)) return panels[i];
  }
  return null;
}

/** Whether one piece of a split may become a panel: neither side nor area under one gutter. */
export function isValidSplitPiece(points: Polygon, gutter: number): boolean {
  if (points.length < 3 || points.length > MAX_PANEL_POINTS) return false;
  if (!isSimplePolygon(points)) return false;
  const bounds = polygonBounds(points);
  return Math.min(bounds.width, bounds.height) >= gutter && Math.abs(signedArea(points)) >= gutter * gutter;
}

/** Whether a reshaped panel may replace its old shape: same winding, not too small, not self-crossing. */
export function isValidReshape(oldPoints: Polygon, newPoints: Polygon): boolean {
  const before = signedArea(oldPoints);
  const after = signedArea(newPoints);
  return Math.sign(after) === Math.sign(before) && Math.abs(after) >= MIN_PANEL_AREA && isSimplePolygon(newPoints);
}

const PANEL_ID = /^panel-(\d+)$/;

/** One more than the largest "panel-N" number in use, so an id is never reused within a layout. */
export function nextPanelId(panels: readonly { id: string }[]): string {
  let largest = 0;
  for (const { id } of panels) {
    const match = PANEL_ID.exec(id);
    if (match) largest = Math.max(largest, Number(match[1]));
  }
  return `panel-${largest + 1}`;
}
