import { STATUS } from "../../editor/store/statusKeys";
import { withoutPageImages } from "../../document/projectAssets";
import { defineCommand } from "../../editor/commands/command";
import { layersFree, onTheDocument, type KeyChord, type KeySituation } from "../../editor/commands/keys/keyBinding";

// Delete and Backspace take the selection, with any modifier.
const deleteKey = (key: string) => ({
  test: (press: KeyChord, at: KeySituation) => onTheDocument(at) && layersFree(at) && press.key === key,
  args: (at: KeySituation): [readonly string[]] => [at.selectedIds],
});

/** Removes the unlocked ones of several layers in one step; locked ones stay and are reported. */
export const removeLayers = defineCommand({
  name: "removeLayers",
  labelKey: "editor.canvas.remove",
  history: "step",
  editsPage: (state, ids: readonly string[]) =>
    state.page.layers.some((layer) => ids.includes(layer.id)) ? state.page : undefined,
  keys: [deleteKey("Delete"), deleteKey("Backspace")],
  run(store, ids: readonly string[]): void {
    const wanted = new Set(ids);
    const layers = store.getState().page.layers.filter((layer) => wanted.has(layer.id));
    const kept = new Set(layers.filter((layer) => !layer.locked).map((layer) => layer.id));
    if (kept.size < layers.length) store.reportPageStatus(STATUS.layerLocked);
    if (kept.size === 0) return;
    store.updateAssets((pageAssets) => withoutPageImages(pageAssets, kept));
    if (!store.setLayers((current) => current.filter((layer) => !kept.has(layer.id)))) return;
    store.setSelection([]);
    store.reportPageStatus(STATUS.layerRemoved);
  },
});
