import { defineCommand } from "../command";
import { clampIndex } from "../pageLookup";

/** Moves the active page by `delta` places, stopping at the first and the last page. */
export const stepPage = defineCommand({
  name: "stepPage",
  labelKey: (delta: number) => (delta < 0 ? "editor.view.previousPage" : "editor.view.nextPage"),
  history: "none",
  enabled: (state, delta: number) => {
    const index = state.project.pages.indexOf(state.page);
    return clampIndex(index + delta, state.project.pages.length) !== index;
  },
  run(store, delta: number): void {
    store.setSelection([]);
    const { project, page } = store.getState();
    const index = project.pages.indexOf(page);
    store.setActivePageId(project.pages[clampIndex(index + delta, project.pages.length)].id);
  },
});
