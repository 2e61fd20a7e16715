import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { withFlag } from "../../editor/commands/pageLookup";

/** Locks or unlocks any page, without a step; locking the active page empties the layer selection. */
export const setPageLocked = defineCommand({
  name: "setPageLocked",
  labelKey: (_pageId: string, locked: boolean) => (locked ? "editor.pages.lock" : "editor.pages.unlock"),
  history: "none",
  run(store, pageId: string, locked: boolean): void {
    if (!store.getState().project.pages.some((page) => page.id === pageId)) return;
    store.replacePage(pageId, (page) => withFlag(page, "locked", locked));
    if (locked && store.getState().page.id === pageId) store.setSelection([]);
    store.reportStatus(locked ? STATUS.pageLocked : STATUS.pageUnlocked);
  },
});
