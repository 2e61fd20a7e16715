// The panel picture state of the stage tool: a press on a panel that holds a picture (or on the
// page's background illustration) moves the picture inside its panel, snapping the visible
// picture's box to the page's lines. No threshold: the first move applies.

import type { Panel } from "../../../document/schema";
import { hasPanelImage } from "../../../panels/coverFit";
import { axisScale, clampCrop, rotatePoint, type Vector } from "../../store/layerGeometry";
import { snapBoxCenter, snapTolerance, type SnapLines } from "../snapping";
import type { StageTool, ToolPointer } from "./stageTool";

export interface PanelPicturePatch {
  offsetX: number;
  offsetY: number;
}

export interface PanelPictureContext {
  tool: StageTool;
  zoom(): number;
  snapLines(): SnapLines;
  /** The panel as the page holds it now (the background's one panel included). */
  panel(panelId: string): Panel | undefined;
  update(panelId: string, patch: PanelPicturePatch): void;
}

export interface Bounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The bounding box of the visible picture (its crop, or the whole picture), rotated about the picture's centre. */
export function pictureOutlineBounds(panel: Panel): Bounds | null {
  if (!hasPanelImage(panel)) return null;
  const scale = axisScale(panel);
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  const crop = clampCrop(panel.crop, natural);
  const centre = { x: panel.offsetX + (natural.width * scale.x) / 2, y: panel.offsetY + (natural.height * scale.y) / 2 };
  const theta = (panel.rotation * Math.PI) / 180;
  const corners = [
    [crop.x, crop.y],
    [crop.x + crop.width, crop.y],
    [crop.x + crop.width, crop.y + crop.height],
    [crop.x, crop.y + crop.height],
  ].map(([u, v]) => {
    const local = rotatePoint(panel.offsetX + u * scale.x - centre.x, panel.offsetY + v * scale.y - centre.y, theta);
    return { x: centre.x + local.x, y: centre.y + local.y };
  });
  const xs = corners.map((corner) => corner.x);
  const ys = corners.map((corner) => corner.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x, height: Math.max(...ys) - y };
}

/** The picture's offsets after a move of `delta` canvas pixels, snapped unless `snap` is off. */
export function movedPicture(start: PanelPicturePatch, bounds: Bounds, delta: Vector, lines: SnapLines, tolerance: number, snap: boolean) {
  let offsetX = start.offsetX + delta.x;
  let offsetY = start.offsetY + delta.y;
  if (!snap) return { patch: { offsetX, offsetY }, guides: [] };
  const proposed = { x: bounds.x + bounds.width / 2 + delta.x, y: bounds.y + bounds.height / 2 + delta.y };
  const snapped = snapBoxCenter(proposed, bounds, lines, tolerance);
  offsetX += snapped.centre.x - proposed.x;
  offsetY += snapped.centre.y - proposed.y;
  return { patch: { offsetX, offsetY }, guides: snapped.guides };
}

/** A press on a panel's picture: move it with the pointer. */
export function pressPanelPicture(context: PanelPictureContext, event: ToolPointer, panelId: string): boolean {
  const panel = context.panel(panelId);
  const bounds = panel ? pictureOutlineBounds(panel) : null;
  if (!panel || !bounds) return false;
  const start = { offsetX: panel.offsetX, offsetY: panel.offsetY };
  let moved = false;
  context.tool.show({ guides: [] });
  context.tool.enter({
    claimant: "panelGesture",
    kind: "panel-move",
    pointerId: event.pointerId,
    move(move) {
      const zoom = context.zoom();
      const delta = { x: (move.clientX - event.clientX) / zoom, y: (move.clientY - event.clientY) / zoom };
      const { patch, guides } = movedPicture(start, bounds, delta, context.snapLines(), snapTolerance(zoom), !move.altKey);
      moved = true;
      context.update(panelId, patch);
      context.tool.show({ guides });
    },
    release() {},
    cancel() {
      if (moved) context.update(panelId, start);
    },
  });
  return true;
}
