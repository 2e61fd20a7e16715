import type { Layer } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { pageHoldingLayer } from "../../editor/commands/pageLookup";
import { moveLayerTo } from "./reorderLayer";

export type LayerMove = "front" | "back" | "forward" | "backward";

const MOVE_LABELS: Record<LayerMove, string> = {
  front: "editor.layers.toFront",
  forward: "editor.layers.forward",
  backward: "editor.layers.backward",
  back: "editor.layers.toBack",
};

/** Front and forward need a layer above it, back and backward one below; an unknown id never moves. */
export function canMoveLayer(layers: readonly Layer[], id: string, move: LayerMove): boolean {
  const index = layers.findIndex((layer) => layer.id === id);
  if (index < 0) return false;
  return move === "front" || move === "forward" ? index < layers.length - 1 : index > 0;
}

function moveTarget(index: number, count: number, move: LayerMove): number {
  switch (move) {
    case "front":
      return count - 1;
    case "back":
      return 0;
    case "forward":
      return index + 1;
    case "backward":
      return index - 1;
  }
}

export const moveLayerOrder = defineCommand({
  name: "moveLayerOrder",
  labelKey: (_id: string, move: LayerMove) => MOVE_LABELS[move],
  history: "step",
  editsPage: (state, id: string, _move: LayerMove) => pageHoldingLayer(state, id),
  enabled: (state, id: string, move: LayerMove) => canMoveLayer(state.page.layers, id, move),
  run(store, id: string, move: LayerMove): void {
    const layers = store.getState().page.layers;
    const index = layers.findIndex((layer) => layer.id === id);
    if (index < 0) return;
    moveLayerTo(store, id, moveTarget(index, layers.length, move));
  },
});
