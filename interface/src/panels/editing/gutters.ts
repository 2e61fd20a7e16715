// Gutters between panels: finding the pairs of edges that face each other across a gap, and
// moving those edges so that every gap gets one width.

import { signedArea, type Polygon, type Vec } from "../../document/polygons";

export interface GutterEdge {
  readonly panelId: string;
  readonly edgeIndex: number;
}

export interface Gutter {
  readonly a: GutterEdge;
  readonly b: GutterEdge;
  /** Unit vector from edge a towards edge b. */
  readonly normal: Vec;
  /** Two points on the gutter's middle line, over the stretch where the edges face each other. */
  readonly segment: readonly [Vec, Vec];
  /** Perpendicular distance in canvas pixels. */
  readonly width: number;
}

export interface ShapedPanel {
  readonly id: string;
  readonly points: Polygon;
}

/** Nearly opposite directions: the magnitude of the cross product allowed between two facing edges. */
export const GUTTER_ANTIPARALLEL = 0.208;
export const MIN_GUTTER_WIDTH = 1;
/** Facing edges must overlap by this share of the shorter one, or by GUTTER_MIN_OVERLAP pixels. */
export const GUTTER_OVERLAP_SHARE = 0.3;
export const GUTTER_MIN_OVERLAP = 24;
export const RESPACING_TOLERANCE = 1e-6;
/** A gap this far off the project's gutter counts as adjusted by hand. */
export const HAND_TUNED_TOLERANCE = 1;
const MIN_KEPT_AREA = 400;

interface EdgeInfo {
  panelId: string;
  edgeIndex: number;
  origin: Vec;
  dir: Vec;
  length: number;
  inward: Vec;
}

function panelEdges(panel: ShapedPanel): EdgeInfo[] {
  const area = signedArea(panel.points);
  if (area === 0) return [];
  const s = Math.sign(area);
  const edges: EdgeInfo[] = [];
  const count = panel.points.length;
  for (let i = 0; i < count; i++) {
    const p = panel.points[i];
    const q = panel.points[(i + 1) % count];
    const dx = q[0] - p[0];
    const dy = q[1] - p[1];
    const length = Math.hypot(dx, dy);
    if (length < 1) continue;
    const dir: Vec = [dx / length, dy / length];
    edges.push({ panelId: panel.id, edgeIndex: i, origin: p, dir, length, inward: [-dir[1] * s, dir[0] * s] });
  }
  return edges;
}

const dot = (a: Vec, b: Vec) => a[0] * b[0] + a[1] * b[1];
const cross = (a: Vec, b: Vec) => a[0] * b[1] - a[1] * b[0];

/** Every gutter of a layout, each edge kept only in its narrowest pairing, in pair order. */
export function detectGutters(panels: readonly ShapedPanel[]): Gutter[] {
  const edges = panels.flatMap(panelEdges);
  const candidates: { gutter: Gutter; e: number; f: number }[] = [];
  for (let i = 0; i < edges.length; i++) {
    const e = edges[i];
    for (let j = i + 1; j < edges.length; j++) {
      const f = edges[j];
      if (f.panelId === e.panelId) continue;
      if (dot(e.dir, f.dir) >= 0 || Math.abs(cross(e.dir, f.dir)) > GUTTER_ANTIPARALLEL) continue;
      const m: Vec = [f.origin[0] - e.origin[0], f.origin[1] - e.origin[1]];
      // Each edge must lie outside the other's panel.
      if (!(dot(m, e.inward) < 0) || !(-dot(m, f.inward) < 0)) continue;
      const ne: Vec = [-e.dir[1], e.dir[0]];
      const y = dot(m, ne);
      const width = Math.abs(y);
      if (width < MIN_GUTTER_WIDTH) continue;
      const fEnd: Vec = [f.origin[0] + f.dir[0] * f.length, f.origin[1] + f.dir[1] * f.length];
      const t0 = dot([f.origin[0] - e.origin[0], f.origin[1] - e.origin[1]], e.dir);
      const t1 = dot([fEnd[0] - e.origin[0], fEnd[1] - e.origin[1]], e.dir);
      const from = Math.max(0, Math.min(t0, t1));
      const to = Math.min(e.length, Math.max(t0, t1));
      const overlap = to - from;
      if (overlap < GUTTER_OVERLAP_SHARE * Math.min(e.length, f.length) && overlap < GUTTER_MIN_OVERLAP) continue;
      const normal: Vec = y >= 0 ? ne : [-ne[0], -ne[1]];
      const half = width / 2;
      const at = (t: number): Vec => [
        e.origin[0] + e.dir[0] * t + normal[0] * half,
        e.origin[1] + e.dir[1] * t + normal[1] * half,
      ];
      candidates.push({
        gutter: {
          a: { panelId: e.panelId, edgeIndex: e.edgeIndex },
          b: { panelId: f.panelId, edgeIndex: f.edgeIndex },
          normal,
          segment: [at(from), at(to)],
          width,
        },
        e: i,
        f: j,
      });
    }
  }
  const narrowest = new Map<number, number>();
  for (const { gutter, e, f } of candidates) {
    narrowest.set(e, Math.min(narrowest.get(e) ?? Infinity, gutter.width));
    narrowest.set(f, Math.min(narrowest.get(f) ?? Infinity, gutter.width));
  }
  return candidates
    .filter(({ gutter, e, f }) => gutter.width <= narrowest.get(e)! + 1e-6 && gutter.width <= narrowest.get(f)! + 1e-6)
    .map(({ gutter }) => gutter);
}

/** Whether some gutter differs from the target width by more than the tolerance. */
export function guttersDifferFrom(gutters: readonly Gutter[], width: number, tolerance: number): boolean {
  return gutters.some((gutter) => Math.abs(gutter.width - width) > tolerance);
}

/** The page has gutters adjusted by hand: one is more than a pixel off the project's gutter. */
export function hasHandTunedGutters(gutters: readonly Gutter[], width: number): boolean {
  return guttersDifferFrom(gutters, width, HAND_TUNED_TOLERANCE);
}

/** A direction with its sign made canonical (x > 0, or x = 0 and y > 0), rounded to thousandths. */
function directionKey(direction: Vec): string {
  let [x, y] = [Math.round(direction[0] * 1000) / 1000, Math.round(direction[1] * 1000) / 1000];
  if (x < 0 || (x === 0 && y < 0)) [x, y] = [-x, -y];
  return `${x + 0},${y + 0}`;
}

/**
 * New shapes for the panels whose gutters must change to reach the target width, by panel id;
 * nothing when no gutter needed a change. A point moves at most once along one direction, so a
 * corner shared by two gutters of the same direction is not pushed twice. A panel whose result
 * would flip its winding or fall under 400 square pixels keeps its shape.
 */
export function respaceGutterPairs(
  panels: readonly ShapedPanel[],
  target: number,
  canvas: { width: number; height: number },
): Map<string, [number, number][]> | null {
  if (!(target > 0)) return null;
  const offsets = new Map<string, [number, number][]>();
  const moved = new Set<string>();
  const byId = new Map(panels.map((panel) => [panel.id, panel]));
  let changed = false;
  const shift = (edge: GutterEdge, vector: Vec, direction: Vec) => {
    const panel = byId.get(edge.panelId);
    if (!panel) return;
    let list = offsets.get(panel.id);
    if (!list) {
      list = panel.points.map(() => [0, 0]);
      offsets.set(panel.id, list);
    }
    const dirKey = directionKey(direction);
    for (const index of [edge.edgeIndex, (edge.edgeIndex + 1) % panel.points.length]) {
      const key = `${panel.id}|${index}|${dirKey}`;
      if (moved.has(key)) continue;
      moved.add(key);
      list[index][0] += vector[0];
      list[index][1] += vector[1];
    }
  };
  for (const gutter of detectGutters(panels)) {
    const h = (gutter.width - target) / 2;
    if (Math.abs(h) <= RESPACING_TOLERANCE) continue;
    changed = true;
    const n = gutter.normal;
    shift(gutter.a, [n[0] * h, n[1] * h], n);
    shift(gutter.b, [-n[0] * h, -n[1] * h], n);
  }
  if (!changed) return null;
  const result = new Map<string, [number, number][]>();
  for (const [panelId, list] of offsets) {
    if (!list.some(([x, y]) => x !== 0 || y !== 0)) continue;
    const panel = byId.get(panelId)!;
    const points = panel.points.map(([x, y], i): [number, number] => [
      Math.min(canvas.width, Math.max(0, x + list[i][0])),
      Math.min(canvas.height, Math.max(0, y + list[i][1])),
    ]);
    const before = signedArea(panel.points);
    const after = signedArea(points);
    if (Math.sign(after) === Math.sign(before) && Math.abs(after) >= MIN_KEPT_AREA) result.set(panelId, points);
  }
  return result;
}
