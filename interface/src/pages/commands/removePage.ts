import { withoutPageAssets } from "../../document/projectAssets";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { pageById } from "../../editor/commands/pageLookup";

/** Removes a page and its images; the page that takes its place (else the one before) becomes active. */
export const removePage = defineCommand({
  name: "removePage",
  labelKey: "editor.pages.remove",
  history: "step",
  editsPage: (state, pageId: string) => pageById(state, pageId),
  enabled: (state, pageId: string) => state.project.pages.length > 1 && pageById(state, pageId) !== undefined,
  run(store, pageId: string): void {
    const { project, assets, page: active } = store.getState();
    const index = project.pages.findIndex((page) => page.id === pageId);
    if (index < 0 || project.pages.length === 1) return;
    store.recordStep();
    const wasActive = active.id === pageId;
    // The images stay alive in the recorded step; the history releases them when it lets go.
    store.commitAssets(withoutPageAssets(assets, pageId));
    store.setProject((current) => {
      const pages = current.pages.filter((candidate) => candidate.id !== pageId);
      const nextActive = wasActive ? (pages[index] ?? pages[index - 1] ?? pages[0]).id : current.editor.activePageId;
      return { ...current, pages, editor: { ...current.editor, activePageId: nextActive } };
    });
    store.setSelection([]);
    store.reportStatus(STATUS.pageRemoved);
  },
});
