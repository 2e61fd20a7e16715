// The layer states of the stage tool: pointing at a layer (until the press travels far enough to
// move it), moving with its companions, scaling, stretching and rotating by the handles, and
// dragging a crop handle of the layer in crop mode.

import type { Size } from "../../../document/paper";
import type { ImageLayer, Layer } from "../../../document/schema";
import {
  applyCropDrag,
  cropDragStart,
  localAxisVector,
  effectiveCrop,
  axisScale,
  rotatePoint,
  type CropHandle,
  type Vector,
} from "../../../document/layerGeometry";
import {
  MOVE_THRESHOLD_SCREEN_PX,
  movedCentre,
  proposedStretchFactor,
  rebakeText,
  rotatedLayer,
  scaledLayer,
  scaleStartOf,
  stretchedLayer,
  type StretchStart,
} from "../layerTransforms";
import { pointerSnap, snapCropPoint, stretchEdgeLine, type SnapLines } from "../snapping";
import type { StageTool, ToolPointer, ToolState } from "./stageTool";

export type HandleMode = "scale" | "rotate" | "stretch-t" | "stretch-r" | "stretch-b" | "stretch-l";

/** What the layer states read from the editor and the stage, each time they need it. */
export interface LayerToolContext {
  tool: StageTool;
  stageElement(): HTMLElement | null;
  zoom(): number;
  layers(): readonly Layer[];
  selectedIds(): readonly string[];
  snapLines(): SnapLines;
  transform(records: readonly Layer[]): void;
  selectLayer(id: string): void;
  toggleSelectedLayer(id: string): void;
}

export function toStagePoint(
  clientX: number,
  clientY: number,
  rect: { left: number; top: number },
  zoom: number,
): Vector {
  return { x: (clientX - rect.left) / zoom, y: (clientY - rect.top) / zoom };
}

/** The layer's drawn bounding box in canvas pixels, rotation included; null when it cannot be measured. */
export function measureLayerBox(stage: HTMLElement | null, layer: Layer, zoom: number): Size | null {
  if (!stage || !(zoom > 0)) return null;
  const element = stage.querySelector<HTMLElement>(`[data-layer-id="${CSS.escape(layer.id)}"]`);
  const measured = layer.type === "text" ? ((element?.firstElementChild as HTMLElement | null) ?? element) : element;
  if (!measured) return null;
  const rect = measured.getBoundingClientRect();
  if (!(rect.width > 0 && rect.height > 0)) return null;
  return { width: rect.width / zoom, height: rect.height / zoom };
}

function current(context: LayerToolContext, id: string): Layer | undefined {
  return context.layers().find((layer) => layer.id === id);
}

function stagePoint(context: LayerToolContext, event: { clientX: number; clientY: number }): Vector {
  const rect = context.stageElement()?.getBoundingClientRect() ?? { left: 0, top: 0 };
  return toStagePoint(event.clientX, event.clientY, rect, context.zoom());
}

/** The layer's centre in client pixels. */
function screenCentre(context: LayerToolContext, layer: Layer): Vector {
  const rect = context.stageElement()?.getBoundingClientRect() ?? { left: 0, top: 0 };
  const zoom = context.zoom();
  return { x: rect.left + layer.x * zoom, y: rect.top + layer.y * zoom };
}

/** Puts the records of the press back; gestures that never wrote anything put back nothing. */
function restorer(context: LayerToolContext, start: readonly Layer[]): () => void {
  return () => {
    const ids = new Set(start.map((layer) => layer.id));
    const changed = context.layers().some((layer) => ids.has(layer.id) && !start.includes(layer));
    if (changed) context.transform(start);
  };
}

/** A press on a layer's body: select, and move once the pointer has travelled 4 screen pixels. */
export function pressLayer(context: LayerToolContext, event: ToolPointer, layer: Layer): void {
  context.tool.show({ guides: [] });
  if (event.shiftKey) {
    context.toggleSelectedLayer(layer.id);
    return;
  }
  const selected = context.selectedIds();
  let companions: Layer[] = [];
  if (selected.length > 1 && selected.includes(layer.id)) {
    companions = context
      .layers()
      .filter((other) => other.id !== layer.id && selected.includes(other.id) && !other.locked && !other.hidden);
  } else {
    context.selectLayer(layer.id);
  }
  const box = measureLayerBox(context.stageElement(), layer, context.zoom());
  const pressPage = stagePoint(context, event);
  const start = [layer, ...companions];
  let armed = false;
  const state: ToolState = {
    claimant: "layerGesture",
    kind: "move",
    pointerId: event.pointerId,
    move(move) {
      if (!armed) {
        if (Math.hypot(move.clientX - event.clientX, move.clientY - event.clientY) < MOVE_THRESHOLD_SCREEN_PX) return;
        armed = true;
      }
      const point = stagePoint(context, move);
      const delta = { x: point.x - pressPage.x, y: point.y - pressPage.y };
      const { value, guides } = movedCentre({ x: layer.x, y: layer.y }, delta, box, pointerSnap(context, move));
      const shift = { x: value.x - layer.x, y: value.y - layer.y };
      const records = start.flatMap((startLayer) => {
        const now = current(context, startLayer.id);
        return now ? [{ ...now, x: startLayer.x + shift.x, y: startLayer.y + shift.y }] : [];
      });
      context.transform(records);
      context.tool.show({ guides });
    },
    release() {},
    cancel: restorer(context, start),
  };
  context.tool.enter(state);
}

/** A press on one of the handles of a selected, unlocked layer. */
export function pressHandle(context: LayerToolContext, event: ToolPointer, layer: Layer, mode: HandleMode): void {
  if (layer.locked) return;
  if (mode.startsWith("stretch-") && layer.type !== "image") return;
  context.selectLayer(layer.id);
  context.tool.show({ guides: [] });
  const state =
    mode === "scale"
      ? scaling(context, event, layer)
      : mode === "rotate"
        ? rotating(context, event, layer)
        : stretching(context, event, layer as ImageLayer, mode);
  context.tool.enter(state);
}

function scaling(context: LayerToolContext, event: ToolPointer, layer: Layer): ToolState {
  const centre = screenCentre(context, layer);
  const startDistance = Math.max(1, Math.hypot(event.clientX - centre.x, event.clientY - centre.y));
  const start = scaleStartOf(layer, measureLayerBox(context.stageElement(), layer, context.zoom()));
  return {
    claimant: "layerGesture",
    kind: "scale",
    pointerId: event.pointerId,
    move(move) {
      const now = current(context, layer.id);
      if (!now) return;
      const ratio = Math.hypot(move.clientX - centre.x, move.clientY - centre.y) / startDistance;
      const { value, guides } = scaledLayer(start, ratio, now, pointerSnap(context, move));
      context.transform([value]);
      // The text form shows the new size.
      if (value.type === "text") context.selectLayer(value.id);
      context.tool.show({ guides });
    },
    release() {
      const now = current(context, layer.id);
      if (now?.type !== "text") return;
      const baked = rebakeText(now);
      if (baked === now) return;
      context.transform([baked]);
      context.selectLayer(baked.id);
    },
    cancel: restorer(context, [layer]),
  };
}

function rotating(context: LayerToolContext, event: ToolPointer, layer: Layer): ToolState {
  const centre = screenCentre(context, layer);
  const startAngle = Math.atan2(event.clientY - centre.y, event.clientX - centre.x);
  return {
    claimant: "layerGesture",
    kind: "rotate",
    pointerId: event.pointerId,
    move(move) {
      const now = current(context, layer.id);
      if (!now) return;
      const angle = Math.atan2(move.clientY - centre.y, move.clientX - centre.x);
      context.transform([rotatedLayer(now, layer.rotation, startAngle, angle, !move.altKey)]);
    },
    release() {},
    cancel: restorer(context, [layer]),
  };
}

function stretching(context: LayerToolContext, event: ToolPointer, layer: ImageLayer, mode: HandleMode): ToolState {
  const side = mode.slice("stretch-".length);
  const axis = side === "l" || side === "r" ? "x" : "y";
  const direction = side === "r" || side === "b" ? 1 : -1;
  const axisVector = localAxisVector(layer.rotation, axis);
  const visible = effectiveCrop(layer) ?? { width: layer.width, height: layer.height };
  const size = axis === "x" ? visible.width : visible.height;
  const scales = axisScale(layer);
  const startFactor = axis === "x" ? scales.x : scales.y;
  const start: StretchStart = {
    axis,
    direction,
    axisVector,
    centre: { x: layer.x, y: layer.y },
    size,
    zoom: context.zoom(),
    startFactor,
    scale: layer.scale,
    scaleY: layer.scaleY,
    edge: stretchEdgeLine({ x: layer.x, y: layer.y }, axisVector, direction, size, size, startFactor),
  };
  let reference: number | null = null;
  let last: ToolPointer = event;
  const apply = (move: ToolPointer) => {
    last = move;
    const now = current(context, layer.id);
    if (!now || now.type !== "image") return;
    const screenDelta = { x: move.clientX - event.clientX, y: move.clientY - event.clientY };
    if (move.shiftKey && reference === null) reference = proposedStretchFactor(start, screenDelta);
    if (!move.shiftKey) reference = null;
    const point = stagePoint(context, move);
    const pointerAcross = start.edge?.axis === "x" ? point.y : point.x;
    const { value, guides } = stretchedLayer(
      start,
      { screenDelta, pointerAcross, reference },
      now,
      pointerSnap(context, move),
    );
    context.transform([value]);
    context.tool.show({ guides, uniformStretch: move.shiftKey });
  };
  return {
    claimant: "layerGesture",
    kind: "stretch",
    pointerId: event.pointerId,
    move: apply,
    release() {},
    cancel: restorer(context, [layer]),
    shiftChanged(shift) {
      context.tool.show({ uniformStretch: shift });
      // Nothing has moved yet: only remember the key for the first move.
      if (last === event) {
        last = { ...event, shiftKey: shift };
        return;
      }
      apply({ ...last, shiftKey: shift });
    },
  };
}

/** A press on a crop handle of the layer in crop mode. */
export function pressCropHandle(
  context: LayerToolContext,
  event: ToolPointer,
  layer: ImageLayer,
  handle: CropHandle,
): void {
  const drag = cropDragStart(layer, handle, event.pointerId);
  context.tool.show({ guides: [] });
  const toArtwork = (point: Vector): Vector => {
    const local = rotatePoint(point.x - drag.origin.x, point.y - drag.origin.y, -drag.theta);
    return { x: local.x / drag.scale.x, y: local.y / drag.scale.y };
  };
  context.tool.enter({
    claimant: "layerCrop",
    kind: "crop",
    pointerId: event.pointerId,
    move(move) {
      const now = current(context, layer.id);
      if (!now || now.type !== "image") return;
      const { point, guides } = snapCropPoint(
        stagePoint(context, move),
        { handle, rotation: drag.rotation, startCrop: drag.startCrop, artwork: drag.artwork, toArtwork },
        pointerSnap(context, move),
      );
      context.transform([applyCropDrag(now, drag, point)]);
      context.tool.show({ guides });
    },
    release() {},
    cancel: restorer(context, [layer]),
  });
}
