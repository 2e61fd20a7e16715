import type { EditorStore } from "../../editor/store/editorStore";
import { defineCommand } from "../../editor/commands/command";
import { withFlag } from "../../editor/commands/pageLookup";

/**
 * Lock and hidden flags are no step of their own (an undo brings back the flags of its snapshot).
 * Answers whether the page holds the layer.
 */
function setLayerFlag(store: EditorStore, id: string, key: "locked" | "hidden", on: boolean): boolean {
  const page = store.getState().page;
  if (!page.layers.some((layer) => layer.id === id)) return false;
  store.replacePage(page.id, (current) => {
    let changed = false;
    const layers = current.layers.map((layer) => {
      if (layer.id !== id) return layer;
      const next = withFlag(layer, key, on);
      changed ||= next !== layer;
      return next;
    });
    return changed ? { ...current, layers } : current;
  });
  return true;
}

export const setLayerLocked = defineCommand({
  name: "setLayerLocked",
  labelKey: (_id: string, locked: boolean) => (locked ? "editor.layers.lock" : "editor.layers.unlock"),
  history: "none",
  // A locked page refuses even a flag of a layer it does not hold.
  editsPage: (state, _id: string, _locked: boolean) => state.page,
  run(store, id: string, locked: boolean): void {
    setLayerFlag(store, id, "locked", locked);
  },
});

export const setLayerHidden = defineCommand({
  name: "setLayerHidden",
  labelKey: (_id: string, hidden: boolean) => (hidden ? "editor.layers.hide" : "editor.layers.show"),
  history: "none",
  editsPage: (state, _id: string, _hidden: boolean) => state.page,
  run(store, id: string, hidden: boolean): void {
    if (setLayerFlag(store, id, "hidden", hidden) && hidden) {
      store.setSelection(store.getState().selectedIds.filter((selected) => selected !== id));
    }
  },
});
