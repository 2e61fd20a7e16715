import { defineCommand } from "../../editor/commands/command";
import { clampIndex, moved, pageById } from "../../editor/commands/pageLookup";

/** Moves an unlocked page to a place in the list (clamped); other locked pages may shift. */
export const reorderPage = defineCommand({
  name: "reorderPage",
  labelKey: null,
  history: "step",
  editsPage: (state, pageId: string, _index: number) => pageById(state, pageId),
  run(store, pageId: string, index: number): void {
    const pages = store.getState().project.pages;
    const from = pages.findIndex((page) => page.id === pageId);
    if (from < 0) return;
    const to = clampIndex(index, pages.length);
    if (to === from) return;
    store.recordStep();
    store.setProject((current) => ({ ...current, pages: moved(current.pages, from, to) }));
  },
});
