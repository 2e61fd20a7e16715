// Snapping of things dragged on the stage to the page's edges, its print rectangles and the
// axis-aligned edges of its panels, with the guides that show each snap. Pure functions, shared by
// the layer gestures, the layer and panel crops, the panel picture gestures and panel editing.

import type { Rect } from "../../document/paper";
import type { Size } from "../../document/paper";
import {
  CROP_EPSILON,
  resizeCrop,
  type ArtworkSize,
  type Axis,
  type CropHandle,
  type Vector,
} from "../../document/layerGeometry";
import type { CropRect } from "../../document/schema";

/** Snap tolerance in screen pixels; divide by the zoom for canvas pixels. */
export const SNAP_TOLERANCE_SCREEN_PX = 6;
/** An edge whose off-axis share of its length is at most this counts as axis-aligned. */
export const AXIS_ALIGNED_SLOPE = 0.035;
const MERGE_DISTANCE = 0.5;
const EPSILON = 1e-6;

export type Extent = readonly [number, number];

export interface SnapLine {
  position: number;
  extent: Extent;
}

/** Lines at an x position (vertical) and lines at a y position (horizontal). */
export interface SnapLines {
  x: readonly SnapLine[];
  y: readonly SnapLine[];
}

export type Guide =
  | { axis: "x" | "y"; position: number; extent: Extent; kind?: "gutter" | "extension" }
  | { axis: "line"; from: Vector; to: Vector; kind?: "gutter" | "extension" };

export const NO_SNAP_LINES: SnapLines = { x: [], y: [] };

export function snapTolerance(zoom: number): number {
  return SNAP_TOLERANCE_SCREEN_PX / zoom;
}

/** Snapping per pointer event: off with Alt, and only when there is something to snap with. */
export interface SnapContext {
  lines: SnapLines;
  tolerance: number;
  enabled: boolean;
}

/** The snapping of one pointer event of a stage gesture. */
export function pointerSnap(
  stage: { snapLines(): SnapLines; zoom(): number },
  event: { altKey: boolean },
): SnapContext {
  return { lines: stage.snapLines(), tolerance: snapTolerance(stage.zoom()), enabled: !event.altKey };
}

const span = (a: number, b: number): Extent => [Math.min(a, b), Math.max(a, b)];
const union = (a: Extent, b: Extent): Extent => [Math.min(a[0], b[0]), Math.max(a[1], b[1])];

function addLine(lines: SnapLine[], line: SnapLine): void {
  const near = lines.findIndex((existing) => Math.abs(existing.position - line.position) < MERGE_DISTANCE);
  if (near < 0) lines.push(line);
  else lines[near] = { position: lines[near].position, extent: union(lines[near].extent, line.extent) };
}

function addRect(x: SnapLine[], y: SnapLine[], rect: Rect): void {
  const xs = span(rect.x, rect.x + rect.width);
  const ys = span(rect.y, rect.y + rect.height);
  addLine(x, { position: rect.x, extent: ys });
  addLine(x, { position: rect.x + rect.width, extent: ys });
  addLine(y, { position: rect.y, extent: xs });
  addLine(y, { position: rect.y + rect.height, extent: xs });
}

/** The page's snap lines: its edges, the base frame and trim edges, and every axis-aligned panel edge. */
export function buildSnapLines(
  canvas: Size,
  printRects: { frame: Rect; trim: Rect } | null | undefined,
  panels: readonly { points: readonly (readonly [number, number])[] }[] = [],
): SnapLines {
  const x: SnapLine[] = [];
  const y: SnapLine[] = [];
  addRect(x, y, { x: 0, y: 0, width: canvas.width, height: canvas.height });
  if (printRects) {
    addRect(x, y, printRects.frame);
    addRect(x, y, printRects.trim);
  }
  for (const panel of panels) {
    const points = panel.points;
    for (let i = 0; i < points.length; i++) {
      const [ax, ay] = points[i];
      const [bx, by] = points[(i + 1) % points.length];
      const length = Math.hypot(bx - ax, by - ay);
      if (length < 1) continue;
      if (Math.abs(bx - ax) / length <= AXIS_ALIGNED_SLOPE)
        addLine(x, { position: (ax + bx) / 2, extent: span(ay, by) });
      else if (Math.abs(by - ay) / length <= AXIS_ALIGNED_SLOPE)
        addLine(y, { position: (ay + by) / 2, extent: span(ax, bx) });
    }
  }
  return { x, y };
}

const otherAxis = (axis: Axis): Axis => (axis === "x" ? "y" : "x");

/**
 * Snaps a box's near edge, far edge or centre to the nearest line per axis. Candidates are tried in
 * that order against the lines in list order, and a later one wins a tie, so the centre beats an edge.
 */
export function snapBoxCenter(
  centre: Vector,
  size: Size,
  lines: SnapLines,
  tolerance: number,
): { centre: Vector; guides: Guide[] } {
  const result = { ...centre };
  const hits: { axis: Axis; line: SnapLine }[] = [];
  for (const axis of ["x", "y"] as const) {
    const extent = axis === "x" ? size.width : size.height;
    let best: { distance: number; line: SnapLine; offset: number } | null = null;
    for (const offset of [-extent / 2, extent / 2, 0]) {
      for (const line of lines[axis]) {
        const distance = Math.abs(centre[axis] + offset - line.position);
        if (distance <= tolerance && (best === null || distance <= best.distance)) best = { distance, line, offset };
      }
    }
    if (best) {
      result[axis] = best.line.position - best.offset;
      hits.push({ axis, line: best.line });
    }
  }
  const guides = hits.map(({ axis, line }): Guide => {
    const across = otherAxis(axis);
    const half = (across === "x" ? size.width : size.height) / 2;
    return {
      axis,
      position: line.position,
      extent: union(line.extent, [result[across] - half, result[across] + half]),
    };
  });
  return { centre: result, guides };
}

/**
 * Adjusts a scale ratio about the box's centre so that one of its edges lands on a line. `allowed`
 * clamps a ratio to what the caller permits; a snap it would change is not taken.
 */
export function snapScaleRatio(
  ratio: number,
  centre: Vector,
  box: Size,
  lines: SnapLines,
  tolerance: number,
  allowed: (ratio: number) => number,
): { ratio: number; guides: Guide[] } {
  const rect = { x: centre.x - box.width / 2, y: centre.y - box.height / 2, width: box.width, height: box.height };
  return snapScaleRatioAbout(ratio, centre, rect, lines, tolerance, allowed);
}

/**
 * The same for a box scaled about any pivot (a panel picture scales about its panel's centre): for
 * each axis, both edges of the box scaled by the ratio are tried against the lines; the nearest
 * candidate wins (a later one on a tie), and y wins only when strictly nearer than x.
 */
export function snapScaleRatioAbout(
  ratio: number,
  pivot: Vector,
  rect: Rect,
  lines: SnapLines,
  tolerance: number,
  allowed: (ratio: number) => number,
): { ratio: number; guides: Guide[] } {
  const best: Record<Axis, { distance: number; ratio: number } | null> = { x: null, y: null };
  for (const axis of ["x", "y"] as const) {
    for (const edge of rectEdges(rect, axis)) {
      const arm = edge - pivot[axis];
      if (Math.abs(arm) < EPSILON) continue;
      const scaled = pivot[axis] + arm * ratio;
      for (const line of lines[axis]) {
        const distance = Math.abs(scaled - line.position);
        if (distance > tolerance) continue;
        const candidate = (line.position - pivot[axis]) / arm;
        if (candidate <= 0 || allowed(candidate) !== candidate) continue;
        const current = best[axis];
        if (current === null || distance <= current.distance) best[axis] = { distance, ratio: candidate };
      }
    }
  }
  const { x, y } = best;
  const winner = y !== null && (x === null || y.distance < x.distance) ? y : x;
  const snapped = winner ? winner.ratio : ratio;
  return { ratio: snapped, guides: guidesOnScaledBox(snapped, pivot, rect, lines) };
}

const rectEdges = (rect: Rect, axis: Axis): [number, number] =>
  axis === "x" ? [rect.x, rect.x + rect.width] : [rect.y, rect.y + rect.height];

function guidesOnScaledBox(ratio: number, pivot: Vector, rect: Rect, lines: SnapLines): Guide[] {
  const scaledEdges = (axis: Axis) => rectEdges(rect, axis).map((edge) => pivot[axis] + (edge - pivot[axis]) * ratio);
  const guides: Guide[] = [];
  for (const axis of ["x", "y"] as const) {
    const across = scaledEdges(otherAxis(axis));
    const acrossSpan: Extent = span(across[0], across[1]);
    for (const line of lines[axis]) {
      const onEdge = scaledEdges(axis).some((edge) => Math.abs(edge - line.position) < EPSILON);
      if (onEdge) guides.push({ axis, position: line.position, extent: union(line.extent, acrossSpan) });
    }
  }
  return guides;
}

/** Where the moving edge of a stretch lies as a function of the stretch factor. */
export interface StretchEdge {
  /** The page axis the edge moves along. */
  axis: Axis;
  /** The edge's coordinate at the start factor. */
  edge: number;
  start: number;
  /** Change of the edge's coordinate per unit of factor. */
  slope: number;
}

/**
 * The moving edge of a stretch, or null when the layer's axis is not horizontal or vertical on the
 * page. `extent` is the visible size along the axis, `fullExtent` the natural one (the same for a
 * layer; a cropped panel picture measures from its fixed side).
 */
export function stretchEdgeLine(
  centre: Vector,
  axisVector: Vector,
  direction: 1 | -1,
  fullExtent: number,
  extent: number,
  start: number,
): StretchEdge | null {
  let axis: Axis;
  let n: number;
  if (Math.abs(axisVector.y) < EPSILON && Math.abs(Math.abs(axisVector.x) - 1) < EPSILON) {
    axis = "x";
    n = Math.sign(axisVector.x);
  } else if (Math.abs(axisVector.x) < EPSILON && Math.abs(Math.abs(axisVector.y) - 1) < EPSILON) {
    axis = "y";
    n = Math.sign(axisVector.y);
  } else {
    return null;
  }
  return {
    axis,
    edge: centre[axis] + ((n * direction * extent) / 2) * start,
    start,
    slope: n * direction * fullExtent,
  };
}

/** Adjusts a stretch factor so that the moving edge lands on the nearest line within the tolerance. */
export function snapStretchFactor(
  factor: number,
  edge: StretchEdge,
  lines: SnapLines,
  tolerance: number,
  pointerAcross: number,
  allowed: (factor: number) => number,
): { factor: number; guides: Guide[] } {
  if (Math.abs(edge.slope) < EPSILON) return { factor, guides: [] };
  const at = edge.edge + edge.slope * (factor - edge.start);
  let best: { distance: number; line: SnapLine } | null = null;
  for (const line of lines[edge.axis]) {
    const distance = Math.abs(at - line.position);
    if (distance <= tolerance && (best === null || distance <= best.distance)) best = { distance, line };
  }
  if (!best) return { factor, guides: [] };
  const snapped = edge.start + (best.line.position - edge.edge) / edge.slope;
  if (allowed(snapped) !== snapped) return { factor, guides: [] };
  return {
    factor: snapped,
    guides: [
      {
        axis: edge.axis,
        position: best.line.position,
        extent: union(best.line.extent, [pointerAcross, pointerAcross]),
      },
    ],
  };
}

export interface CropSnapContext {
  handle: CropHandle;
  rotation: number;
  startCrop: CropRect;
  artwork: ArtworkSize;
  /** The page point as an artwork point (u, v). */
  toArtwork: (point: Vector) => Vector;
}

const HANDLE_SIDES: Record<CropHandle, { u: boolean; v: boolean }> = {
  tl: { u: true, v: true },
  tr: { u: true, v: true },
  bl: { u: true, v: true },
  br: { u: true, v: true },
  l: { u: true, v: false },
  r: { u: true, v: false },
  t: { u: false, v: true },
  b: { u: false, v: true },
};

/** The crop edge a handle moves on one artwork axis, read from a crop rectangle. */
function movedEdge(crop: CropRect, handle: CropHandle, artworkAxis: "u" | "v"): number {
  if (artworkAxis === "u") return handle.includes("l") ? crop.x : crop.x + crop.width;
  return handle.includes("t") ? crop.y : crop.y + crop.height;
}

/**
 * Snaps a dragged crop handle's page point. Only at multiples of 90 degrees; a snap is kept only
 * when the crop it gives puts the moved edge exactly on the line (no limit got in the way).
 */
export function snapCropHandle(
  point: Vector,
  context: CropSnapContext,
  lines: SnapLines,
  tolerance: number,
): { point: Vector; guides: Guide[] } {
  const quarter = ((Math.round(context.rotation / 90) % 4) + 4) % 4;
  const r = (context.rotation * Math.PI) / 180;
  const aligned = Math.abs(Math.sin(r)) < EPSILON || Math.abs(Math.cos(r)) < EPSILON;
  if (!aligned) return { point, guides: [] };
  // At 0 and 180 degrees the page's x follows u; at 90 and 270 it follows v.
  const pageAxisOf: Record<"u" | "v", Axis> = quarter % 2 === 0 ? { u: "x", v: "y" } : { u: "y", v: "x" };
  const sides = HANDLE_SIDES[context.handle];
  const result = { ...point };
  const guides: Guide[] = [];
  for (const artworkAxis of ["u", "v"] as const) {
    if (!sides[artworkAxis]) continue;
    const axis = pageAxisOf[artworkAxis];
    let best: { distance: number; line: SnapLine } | null = null;
    for (const line of lines[axis]) {
      const distance = Math.abs(point[axis] - line.position);
      if (distance <= tolerance && (best === null || distance <= best.distance)) best = { distance, line };
    }
    if (!best) continue;
    const candidate = { ...point, [axis]: best.line.position };
    const target = context.toArtwork(candidate);
    const crop = resizeCrop(context.startCrop, context.handle, target.x, target.y, context.artwork);
    const wanted = artworkAxis === "u" ? target.x : target.y;
    if (Math.abs(movedEdge(crop, context.handle, artworkAxis) - wanted) > CROP_EPSILON) continue;
    result[axis] = best.line.position;
    const across = otherAxis(axis);
    guides.push({
      axis,
      position: best.line.position,
      extent: union(best.line.extent, [point[across], point[across]]),
    });
  }
  return { point: result, guides };
}

/** A dragged crop handle's point for one pointer event: snapped unless snapping is off. */
export function snapCropPoint(
  point: Vector,
  context: CropSnapContext,
  snap: SnapContext,
): { point: Vector; guides: Guide[] } {
  return snap.enabled ? snapCropHandle(point, context, snap.lines, snap.tolerance) : { point, guides: [] };
}
