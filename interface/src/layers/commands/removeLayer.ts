import { STATUS } from "../../editor/store/statusKeys";
import { withoutPageImages } from "../../document/projectAssets";
import { defineCommand } from "../../editor/commands/command";
import { pageHoldingLayer } from "../../editor/commands/pageLookup";

/** Removes one unlocked layer with its stored image. */
export const removeLayer = defineCommand({
  name: "removeLayer",
  labelKey: "editor.layers.remove",
  history: "step",
  editsPage: (state, id: string) => pageHoldingLayer(state, id),
  enabled: (state, id: string) => state.page.layers.some((layer) => layer.id === id && !layer.locked),
  run(store, id: string): void {
    const layer = store.getState().page.layers.find((candidate) => candidate.id === id);
    if (!layer) return;
    if (layer.locked) {
      store.reportPageStatus(STATUS.layerLocked);
      return;
    }
    store.updateAssets((pageAssets) => withoutPageImages(pageAssets, [id]));
    if (!store.setLayers((layers) => layers.filter((candidate) => candidate.id !== id))) return;
    store.setSelection(store.getState().selectedIds.filter((selected) => selected !== id));
    store.reportPageStatus(STATUS.layerRemoved);
  },
});
