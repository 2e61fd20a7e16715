import type { EditorStore } from "../../editor/store/editorStore";
import { defineCommand } from "../../editor/commands/command";
import { clampIndex, moved, pageHoldingLayer } from "../../editor/commands/pageLookup";

/** Moves a layer to a stacking index (clamped); nothing when it is there already. */
export function moveLayerTo(store: EditorStore, id: string, index: number): void {
  const layers = store.getState().page.layers;
  const from = layers.findIndex((layer) => layer.id === id);
  if (from < 0) return;
  const to = clampIndex(index, layers.length);
  if (to === from) return;
  store.setLayers((current) => moved(current, from, to));
}

export const reorderLayer = defineCommand({
  name: "reorderLayer",
  labelKey: null,
  history: "step",
  editsPage: (state, id: string, _index: number) => pageHoldingLayer(state, id),
  run: (store, id: string, index: number): void => moveLayerTo(store, id, index),
});
