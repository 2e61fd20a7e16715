// The panel edit state of the stage tool: a press on a vertex, edge or gutter handle of the panel
// edit layer reshapes one panel (or the two panels of a gutter). Nothing changes until the pointer
// has travelled 4 screen pixels; from then on every move recomputes the shapes from the ones the
// drag started with, so that a refused shape leaves the last accepted one on the page.

import type { Polygon, Vec } from "../../document/polygons";
import {
  constrainToAdjacentEdge,
  dragArmed,
  moveEdge,
  moveGutter,
  moveVertex,
  panelSnapLines,
  slantedSnapLines,
  snapEdgeTravel,
  snapVertex,
  SNAP_TOLERANCE_PX,
  type AxisLine,
  type Canvas,
  type Guide as EditGuide,
} from "./editDrags";
import type { Gutter } from "./gutters";
import type { Points } from "./shapes";
import type { Guide } from "../../editor/stage/snapping";
import type { StageTool, ToolPointer } from "../../editor/stage/tool/stageTool";

/** What a handle of the edit layer stands for. */
export type EditHandleTarget =
  | { kind: "vertex"; panelId: string; index: number }
  | { kind: "edge"; panelId: string; index: number }
  | { kind: "gutter"; pair: Gutter };

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface PanelEditContext {
  tool: StageTool;
  zoom(): number;
  /** The page point (canvas pixels) under a pointer position. */
  toCanvas(clientX: number, clientY: number): Vec;
  panels(): readonly { id: string; points: Polygon }[];
  canvas(): Canvas;
  /** The project's gutter in canvas pixels. */
  gutter(): number;
  /** The base frame and trim rectangles of the page's paper; none without paper. */
  rects(): readonly Rect[];
  /** Starts a new undo step: the drag's writes are folded into it. */
  markGesture(): void;
  /** Writes new points for one or two panels, inside the open undo step. */
  write(shapes: ReadonlyMap<string, Points>): void;
}

/** The edit guides as the stage's align guides draw them. */
export function toStageGuides(guides: readonly EditGuide[]): Guide[] {
  return guides.map((guide) =>
    guide.axis === "line"
      ? {
          axis: "line",
          from: { x: guide.from[0], y: guide.from[1] },
          to: { x: guide.to[0], y: guide.to[1] },
          ...(guide.kind ? { kind: guide.kind } : {}),
        }
      : {
          axis: guide.axis,
          position: guide.position,
          extent: guide.extent,
          ...(guide.kind ? { kind: guide.kind } : {}),
        },
  );
}

function unitNormal(points: Polygon, index: number): Vec | null {
  const a = points[index];
  const b = points[(index + 1) % points.length];
  const length = Math.hypot(b[0] - a[0], b[1] - a[1]);
  return length > 0 ? [-(b[1] - a[1]) / length, (b[0] - a[0]) / length] : null;
}

function edgeLength(points: Polygon, index: number): number {
  const a = points[index];
  const b = points[(index + 1) % points.length];
  return Math.hypot(b[0] - a[0], b[1] - a[1]);
}

const copy = (points: Polygon): Points => points.map(([x, y]) => [x, y]);

/** One reshaping step of a drag: the new shapes to write (nothing when refused) and the guides to show. */
type Reshape = (move: ToolPointer, delta: Vec) => { shapes: Map<string, Points> | null; guides: EditGuide[] };

function vertexReshape(context: PanelEditContext, panelId: string, index: number, start: Polygon): Reshape {
  return (move) => {
    let p = context.toCanvas(move.clientX, move.clientY);
    let guides: EditGuide[] = [];
    if (move.shiftKey) p = constrainToAdjacentEdge(start, index, p);
    else if (!move.altKey) {
      const panels = context.panels();
      const gutter = context.gutter();
      const axes = panelSnapLines(panels, context.canvas(), panelId, gutter, context.rects());
      // The panel's own other corners line up too.
      const own = start.filter((_, k) => k !== index);
      const x: AxisLine[] = [...axes.x, ...own.map(([px, py]) => ({ position: px, min: py, max: py }))];
      const y: AxisLine[] = [...axes.y, ...own.map(([px, py]) => ({ position: py, min: px, max: px }))];
      const slanted = slantedSnapLines(panels, panelId, gutter, { points: start, index });
      const snapped = snapVertex(p, { x, y }, slanted, SNAP_TOLERANCE_PX / context.zoom());
      p = snapped.point;
      guides = snapped.guides;
    }
    const next = moveVertex(start, index, p, context.canvas());
    return { shapes: next ? new Map([[panelId, next]]) : null, guides };
  };
}

function edgeReshape(context: PanelEditContext, panelId: string, index: number, start: Polygon): Reshape | null {
  const normal = unitNormal(start, index);
  if (!normal) return null;
  return (move, delta) => {
    const zoom = context.zoom();
    let travel = (delta[0] * normal[0] + delta[1] * normal[1]) / zoom;
    let guides: EditGuide[] = [];
    if (!move.altKey && edgeLength(start, index) >= 1) {
      const panels = context.panels();
      const gutter = context.gutter();
      const axes = panelSnapLines(panels, context.canvas(), panelId, gutter, context.rects());
      const slanted = slantedSnapLines(panels, panelId, gutter, null);
      const snapped = snapEdgeTravel(start, index, normal, travel, axes, slanted, SNAP_TOLERANCE_PX / zoom);
      travel = snapped.travel;
      guides = snapped.guides;
    }
    const next = moveEdge(start, index, normal, travel, context.canvas());
    return { shapes: next ? new Map([[panelId, next]]) : null, guides };
  };
}

function gutterReshape(context: PanelEditContext, pair: Gutter, startA: Polygon, startB: Polygon): Reshape {
  return (_move, delta) => {
    const travel = (delta[0] * pair.normal[0] + delta[1] * pair.normal[1]) / context.zoom();
    const moved = moveGutter(startA, pair.a.edgeIndex, startB, pair.b.edgeIndex, pair.normal, travel, context.canvas());
    return {
      shapes: moved
        ? new Map([
            [pair.a.panelId, moved.a],
            [pair.b.panelId, moved.b],
          ])
        : null,
      guides: [],
    };
  };
}

/** A press on an edit handle: enters the drag. False when the handle's panels are gone. */
export function pressEditHandle(context: PanelEditContext, event: ToolPointer, target: EditHandleTarget): boolean {
  const panels = context.panels();
  const pointsOf = (id: string) => panels.find((panel) => panel.id === id)?.points;
  const starts = new Map<string, Points>();
  let reshape: Reshape | null = null;
  if (target.kind === "gutter") {
    const a = pointsOf(target.pair.a.panelId);
    const b = pointsOf(target.pair.b.panelId);
    if (!a || !b) return false;
    starts.set(target.pair.a.panelId, copy(a)).set(target.pair.b.panelId, copy(b));
    reshape = gutterReshape(context, target.pair, a, b);
  } else {
    const points = pointsOf(target.panelId);
    if (!points || target.index < 0 || target.index >= points.length) return false;
    starts.set(target.panelId, copy(points));
    reshape =
      target.kind === "vertex"
        ? vertexReshape(context, target.panelId, target.index, points)
        : edgeReshape(context, target.panelId, target.index, points);
  }
  if (!reshape) return false;
  const run = reshape;

  const origin: Vec = [event.clientX, event.clientY];
  let armed = false;
  let written = false;
  context.tool.show({ guides: [] });
  context.tool.enter({
    claimant: "panelEdit",
    kind: `panel-edit-${target.kind}`,
    pointerId: event.pointerId,
    move(move) {
      if (!armed) {
        if (!dragArmed(origin, [move.clientX, move.clientY])) return;
        armed = true;
        context.markGesture();
      }
      const { shapes, guides } = run(move, [move.clientX - origin[0], move.clientY - origin[1]]);
      if (shapes) {
        context.write(shapes);
        written = true;
      }
      context.tool.show({ guides: move.shiftKey || move.altKey ? [] : toStageGuides(guides) });
    },
    release() {},
    cancel() {
      if (written) context.write(starts);
    },
  });
  return true;
}
