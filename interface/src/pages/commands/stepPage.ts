import { defineCommand } from "../../editor/commands/command";
import {
  fixedArgs,
  isPlainKey,
  onTheDocument,
  type KeyChord,
  type KeySituation,
} from "../../editor/commands/keys/keyBinding";
import { clampIndex } from "../../editor/commands/pageLookup";

// At the first or the last page the key still empties the selection, as a step does.
const pageKey = (key: string, delta: number) => ({
  test: (press: KeyChord, at: KeySituation) => onTheDocument(at) && isPlainKey(press, key),
  args: fixedArgs(delta),
  ignoresEnabled: true,
});

/** Moves the active page by `delta` places, stopping at the first and the last page. */
export const stepPage = defineCommand({
  name: "stepPage",
  labelKey: (delta: number) => (delta < 0 ? "editor.view.previousPage" : "editor.view.nextPage"),
  history: "none",
  enabled: (state, delta: number) => {
    const index = state.project.pages.indexOf(state.page);
    return clampIndex(index + delta, state.project.pages.length) !== index;
  },
  keys: [pageKey("PageDown", 1), pageKey("PageUp", -1)],
  run(store, delta: number): void {
    store.setSelection([]);
    const { project, page } = store.getState();
    const index = project.pages.indexOf(page);
    store.setActivePageId(project.pages[clampIndex(index + delta, project.pages.length)].id);
  },
});
