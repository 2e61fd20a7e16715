import { defineCommand } from "../../editor/commands/command";

/** Makes a page active; the layer selection empties even for an unknown id. */
export const selectPage = defineCommand({
  name: "selectPage",
  labelKey: null,
  history: "none",
  run(store, pageId: string): void {
    store.setSelection([]);
    if (store.getState().project.pages.some((page) => page.id === pageId)) store.setActivePageId(pageId);
  },
});
