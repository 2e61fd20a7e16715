// The tail commands of the editor. Each acts on one pack-artwork layer of the active page by its id
// (the bubble tools pass the selected bubble); a locked page refuses them in the runner, a locked
// layer is left alone, and each call is one undo step, except the moves of a point, which fold
// into the open gesture so that one drag of a handle is one step.

import type { BubbleTail, ImageLayer, Layer } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { pageHoldingLayer } from "../../editor/commands/pageLookup";
import type { EditorStore, EditorStoreState } from "../../editor/store/editorStore";
import {
  clampTailPoint,
  defaultBubbleTail,
  moveTailPoint,
  setTailShape,
  straightenTailSide,
  type TailCurveKey,
  type TailPoint,
  type TailPointKey,
  type TailShape,
} from "./tailGeometry";

/** The layers with that image layer's tail set, or removed for null; other layers stay as they are. */
export function withBubbleTail(layers: Layer[], layerId: string, tail: BubbleTail | null): Layer[] {
  return layers.map((layer) => {
    if (layer.id !== layerId || layer.type !== "image") return layer;
    if (tail) return { ...layer, bubbleTail: tail };
    const { bubbleTail: _removed, ...rest } = layer;
    return rest;
  });
}

/** The tail a shape button gives: the same tail in that shape (bends kept), or a new one in it. */
export function tailInShape(layer: ImageLayer, shape: TailShape): BubbleTail {
  return layer.bubbleTail ? setTailShape(layer.bubbleTail, shape) : defaultBubbleTail(layer, shape);
}

/** The unlocked pack-artwork layer of the active page with that id: the only kind that takes a tail. */
function artworkLayer(state: EditorStoreState, layerId: string): ImageLayer | undefined {
  const layer = state.page.layers.find((candidate) => candidate.id === layerId);
  return layer?.type === "image" && layer.svgSource !== undefined && !layer.locked ? layer : undefined;
}

/**
 * Sets the tail that `next` makes of the layer (null removes it, undefined leaves it); nothing when
 * there is no such layer or nothing changes, so that no empty step is recorded.
 */
function changeTail(
  store: EditorStore,
  layerId: string,
  next: (layer: ImageLayer) => BubbleTail | null | undefined,
): void {
  const layer = artworkLayer(store.getState(), layerId);
  if (!layer) return;
  const tail = next(layer);
  if (tail === undefined || tail === layer.bubbleTail || (tail === null && layer.bubbleTail === undefined)) return;
  store.setLayers((layers) => withBubbleTail(layers, layerId, tail));
}

const onLayer = (state: EditorStoreState, layerId: string) => pageHoldingLayer(state, layerId);

/** Sets a whole tail, or removes it with null. */
export const updateBubbleTail = defineCommand({
  name: "updateBubbleTail",
  labelKey: null,
  history: "step",
  editsPage: (state, layerId: string, _tail: BubbleTail | null) => onLayer(state, layerId),
  run(store, layerId: string, tail: BubbleTail | null): void {
    changeTail(store, layerId, () => tail);
  },
});

/** Gives the bubble the default tail, replacing one it may have. */
export const addBubbleTail = defineCommand({
  name: "addBubbleTail",
  labelKey: "editor.sfx.tailAdd",
  history: "step",
  editsPage: (state, layerId: string) => onLayer(state, layerId),
  run(store, layerId: string): void {
    changeTail(store, layerId, (layer) => defaultBubbleTail(layer));
  },
});

export const removeBubbleTail = defineCommand({
  name: "removeBubbleTail",
  labelKey: "editor.sfx.tailRemove",
  history: "step",
  editsPage: (state, layerId: string) => onLayer(state, layerId),
  enabled: (state, layerId: string) => artworkLayer(state, layerId)?.bubbleTail !== undefined,
  run(store, layerId: string): void {
    changeTail(store, layerId, () => null);
  },
});

/** Sets the tail's shape, or gives a bubble without a tail the default tail in that shape. */
export const setBubbleTailShape = defineCommand({
  name: "setBubbleTailShape",
  labelKey: (_layerId: string, shape: TailShape) => `editor.sfx.tailShape_${shape}`,
  history: "step",
  editsPage: (state, layerId: string, _shape: TailShape) => onLayer(state, layerId),
  run(store, layerId: string, shape: TailShape): void {
    changeTail(store, layerId, (layer) => (layer.bubbleTail?.shape === shape ? undefined : tailInShape(layer, shape)));
  },
});

/** Moves one point of the tail (clamped near the artwork); the moves of one drag make one step. */
export const moveBubbleTailPoint = defineCommand({
  name: "moveBubbleTailPoint",
  labelKey: null,
  history: "gesture",
  editsPage: (state, layerId: string, _key: TailPointKey, _point: TailPoint) => onLayer(state, layerId),
  run(store, layerId: string, key: TailPointKey, point: TailPoint): void {
    changeTail(store, layerId, (layer) =>
      layer.bubbleTail ? moveTailPoint(layer.bubbleTail, key, clampTailPoint(layer, point)) : undefined,
    );
  },
});

/** Makes one side of a triangle tail straight again. */
export const straightenBubbleTailSide = defineCommand({
  name: "straightenBubbleTailSide",
  labelKey: null,
  history: "step",
  editsPage: (state, layerId: string, _key: TailCurveKey) => onLayer(state, layerId),
  enabled: (state, layerId: string, key: TailCurveKey) => artworkLayer(state, layerId)?.bubbleTail?.[key] !== undefined,
  run(store, layerId: string, key: TailCurveKey): void {
    changeTail(store, layerId, (layer) => {
      const tail = layer.bubbleTail;
      return tail && tail[key] !== undefined ? straightenTailSide(tail, key) : undefined;
    });
  },
});

export const TAIL_COMMANDS = [
  updateBubbleTail,
  addBubbleTail,
  removeBubbleTail,
  setBubbleTailShape,
  moveBubbleTailPoint,
  straightenBubbleTailSide,
] as const;
