import { defineCommand } from "../../editor/commands/command";
import { pageById } from "../../editor/commands/pageLookup";

/** Sets a page's ground colour; an empty value removes it. A continuous pick is one step. */
export const setPageBackgroundColor = defineCommand({
  name: "setPageBackgroundColor",
  labelKey: "editor.pages.backgroundColor",
  // The pages manager closes the gesture when the picker is left.
  history: "gesture",
  editsPage: (state, pageId: string, _color: string) => pageById(state, pageId),
  run(store, pageId: string, color: string): void {
    const page = pageById(store.getState(), pageId);
    if (!page) return;
    const next = color === "" ? undefined : color;
    if (next === page.backgroundColor) return;
    store.recordStep();
    store.replacePage(pageId, (current) => {
      if (next !== undefined) return { ...current, backgroundColor: next };
      const { backgroundColor: _removed, ...rest } = current;
      return rest;
    });
  },
});
