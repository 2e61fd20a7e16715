// The panel picture states of the stage tool: a press on a panel that holds a picture (or on the
// page's background illustration) moves the picture inside its panel, snapping the visible
// picture's box to the page's lines; the handles of the panel controls scale, rotate and stretch it,
// and the crop frame crops it. No threshold: the first move applies. The wheel scales it a notch.

import type { Panel } from "../../document/schema";
import { hasPanelImage, type PanelWithImage } from "../../document/panelPictureFit";
import { axisScale, clampCrop, rotatePoint, type CropHandle, type Vector } from "../../document/layerGeometry";
import {
  pointerSnap,
  snapBoxCenter,
  snapCropPoint,
  type Guide,
  type SnapContext,
  type SnapLines,
} from "../../editor/stage/snapping";
import {
  anchorBox,
  croppedPicture,
  pictureCropStart,
  pictureStretchStart,
  proposedPictureFactor,
  rotatedPicture,
  scaledPicture,
  stretchedPicture,
  toPanelImagePoint,
  wheelScaledPicture,
  type HandleAnchor,
  type PanelHandle,
  type PlacementPatch,
} from "./panelPictureTransforms";
import type { StageTool, ToolPointer, ToolState } from "../../editor/stage/tool/stageTool";

export interface PanelPicturePatch {
  offsetX: number;
  offsetY: number;
}

export interface PanelPictureContext {
  tool: StageTool;
  zoom(): number;
  snapLines(): SnapLines;
  /** The stage element's client rectangle. */
  stageRect(): { left: number; top: number };
  /** The panel as the page holds it now (the background's one panel included). */
  panel(panelId: string): Panel | undefined;
  /** "panel" on a page with a template, "image" for the background. */
  anchor(): HandleAnchor;
  update(panelId: string, patch: PlacementPatch): void;
  /** Closes the history step of a change made outside a drag (a wheel notch). */
  endStep(): void;
}

export interface Bounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The bounding box of the visible picture (its crop, or the whole picture), rotated about the picture's centre. */
export function pictureOutlineBounds(panel: Panel): Bounds | null {
  const corners = pictureOutline(panel);
  if (!corners) return null;
  const xs = corners.map((corner) => corner.x);
  const ys = corners.map((corner) => corner.y);
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x, height: Math.max(...ys) - y };
}

/** The four corners of the visible picture on the page, clockwise from its top left. */
export function pictureOutline(panel: Panel): Vector[] | null {
  if (!hasPanelImage(panel)) return null;
  const scale = axisScale(panel);
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  const crop = clampCrop(panel.crop, natural);
  const centre = {
    x: panel.offsetX + (natural.width * scale.x) / 2,
    y: panel.offsetY + (natural.height * scale.y) / 2,
  };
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
  return corners;
}

/** The picture's offsets after a move of `delta` canvas pixels, snapped unless snapping is off. */
export function movedPicture(start: PanelPicturePatch, bounds: Bounds, delta: Vector, snap: SnapContext) {
  let offsetX = start.offsetX + delta.x;
  let offsetY = start.offsetY + delta.y;
  if (!snap.enabled) return { patch: { offsetX, offsetY }, guides: [] };
  const proposed = { x: bounds.x + bounds.width / 2 + delta.x, y: bounds.y + bounds.height / 2 + delta.y };
  const snapped = snapBoxCenter(proposed, bounds, snap.lines, snap.tolerance);
  offsetX += snapped.centre.x - proposed.x;
  offsetY += snapped.centre.y - proposed.y;
  return { patch: { offsetX, offsetY }, guides: snapped.guides };
}

/** A press on a panel's picture: move it with the pointer. */
export function pressPanelPicture(context: PanelPictureContext, event: ToolPointer, panelId: string): boolean {
  const panel = context.panel(panelId);
  const bounds = panel ? pictureOutlineBounds(panel) : null;
  if (!panel || !bounds) return false;
  if (!hasPanelImage(panel)) return false;
  const start = { offsetX: panel.offsetX, offsetY: panel.offsetY };
  context.tool.show({ guides: [] });
  context.tool.enter(
    pictureState(context, panel, "panelGesture", "panel-move", event.pointerId, (move) => {
      const zoom = context.zoom();
      const delta = { x: (move.clientX - event.clientX) / zoom, y: (move.clientY - event.clientY) / zoom };
      return movedPicture(start, bounds, delta, pointerSnap(context, move));
    }),
  );
  return true;
}

function pageOf(context: PanelPictureContext, event: { clientX: number; clientY: number }): Vector {
  const rect = context.stageRect();
  const zoom = context.zoom();
  return { x: (event.clientX - rect.left) / zoom, y: (event.clientY - rect.top) / zoom };
}

/** The panel's picture placement as it was at the press, to write back on a cancel. */
function placementOf(panel: PanelWithImage): PlacementPatch {
  return {
    offsetX: panel.offsetX,
    offsetY: panel.offsetY,
    scale: panel.scale,
    scaleY: panel.scaleY,
    rotation: panel.rotation,
    crop: panel.crop,
  };
}

/** A state that writes each move's patch, and on a cancel writes back what the press found. */
function pictureState(
  context: PanelPictureContext,
  panel: PanelWithImage,
  claimant: "panelGesture" | "panelCrop",
  kind: string,
  pointerId: number,
  compute: (move: ToolPointer) => { patch: PlacementPatch; guides: Guide[] },
  extra: Partial<ToolState> = {},
): ToolState {
  let moved = false;
  return {
    claimant,
    kind,
    pointerId,
    move(move) {
      const { patch, guides } = compute(move);
      moved = true;
      context.update(panel.id, patch);
      context.tool.show({ guides });
    },
    release() {},
    cancel() {
      if (moved) context.update(panel.id, placementOf(panel));
    },
    ...extra,
  };
}

/** A press on a handle of the panel controls: scale, rotate or stretch the panel's picture. */
export function pressPanelHandle(
  context: PanelPictureContext,
  event: ToolPointer,
  panelId: string,
  handle: PanelHandle,
): boolean {
  const panel = context.panel(panelId);
  if (!panel || !hasPanelImage(panel)) return false;
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  const anchor = context.anchor();
  const box = anchorBox(panel, natural, anchor);
  const pivot = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const rect = context.stageRect();
  const zoom = context.zoom();
  const centre = { x: rect.left + pivot.x * zoom, y: rect.top + pivot.y * zoom };
  context.tool.show({ guides: [] });
  let state: ToolState;
  if (handle === "scale") {
    const startDistance = Math.max(1, Math.hypot(event.clientX - centre.x, event.clientY - centre.y));
    const outline = pictureOutlineBounds(panel) as Bounds;
    state = pictureState(context, panel, "panelGesture", "panel-scale", event.pointerId, (move) =>
      scaledPicture(
        panel,
        Math.hypot(move.clientX - centre.x, move.clientY - centre.y) / startDistance,
        pivot,
        outline,
        pointerSnap(context, move),
      ),
    );
  } else if (handle === "rotate") {
    const startAngle = Math.atan2(event.clientY - centre.y, event.clientX - centre.x);
    state = pictureState(context, panel, "panelGesture", "panel-rotate", event.pointerId, (move) => ({
      patch: {
        rotation: rotatedPicture(
          panel.rotation,
          startAngle,
          Math.atan2(move.clientY - centre.y, move.clientX - centre.x),
          !move.altKey,
        ),
      },
      guides: [],
    }));
  } else {
    const start = pictureStretchStart(panel, handle.slice("stretch-".length) as "t" | "r" | "b" | "l", anchor, zoom);
    let reference: number | null = null;
    let last: ToolPointer = event;
    const compute = (move: ToolPointer) => {
      last = move;
      const screenDelta = { x: move.clientX - event.clientX, y: move.clientY - event.clientY };
      if (move.shiftKey && reference === null) reference = proposedPictureFactor(start, screenDelta);
      if (!move.shiftKey) reference = null;
      const point = pageOf(context, move);
      context.tool.show({ uniformStretch: move.shiftKey });
      return stretchedPicture(
        start,
        screenDelta,
        reference,
        start.edge?.axis === "x" ? point.y : point.x,
        pointerSnap(context, move),
      );
    };
    state = pictureState(context, panel, "panelGesture", "panel-stretch", event.pointerId, compute, {
      shiftChanged(shift) {
        context.tool.show({ uniformStretch: shift });
        if (last === event) {
          last = { ...event, shiftKey: shift };
          return;
        }
        state.move({ ...last, shiftKey: shift });
      },
    });
  }
  context.tool.enter(state);
  return true;
}

/** A press on a crop handle of the panel in crop mode. */
export function pressPanelCropHandle(
  context: PanelPictureContext,
  event: ToolPointer,
  panelId: string,
  handle: CropHandle,
): boolean {
  const panel = context.panel(panelId);
  if (!panel || !hasPanelImage(panel)) return false;
  const start = pictureCropStart(panel, handle);
  const toArtwork = (point: Vector) => toPanelImagePoint(point, start);
  context.tool.show({ guides: [] });
  context.tool.enter(
    pictureState(context, panel, "panelCrop", "panel-crop", event.pointerId, (move) => {
      const { point, guides } = snapCropPoint(
        pageOf(context, move),
        { handle, rotation: start.rotation, startCrop: start.startCrop, artwork: start.natural, toArtwork },
        pointerSnap(context, move),
      );
      return { patch: croppedPicture(start, point), guides };
    }),
  );
  return true;
}

/** A wheel notch over the selected panel's picture: one step of its own. Whether it changed anything. */
export function wheelPanelPicture(context: PanelPictureContext, panelId: string, deltaY: number): boolean {
  const panel = context.panel(panelId);
  if (!panel || !hasPanelImage(panel)) return false;
  const box = anchorBox(panel, { width: panel.imageWidth, height: panel.imageHeight }, context.anchor());
  const patch = wheelScaledPicture(panel, deltaY, { x: box.x + box.width / 2, y: box.y + box.height / 2 });
  if (!patch) return false;
  context.update(panelId, patch);
  context.endStep();
  return true;
}
