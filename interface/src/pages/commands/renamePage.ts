import { MAX_NAME_LENGTH } from "../../document/schema";
import { cutToUtf16Length } from "../../document/textLimits";
import { defineCommand } from "../../editor/commands/command";
import { pageById } from "../../editor/commands/pageLookup";

/** Names a page with the trimmed text; an empty result removes the name. */
export const renamePage = defineCommand({
  name: "renamePage",
  labelKey: "editor.pages.rename",
  history: "step",
  editsPage: (state, pageId: string, _name: string) => pageById(state, pageId),
  run(store, pageId: string, name: string): void {
    const page = pageById(store.getState(), pageId);
    if (!page) return;
    const trimmed = cutToUtf16Length(name.trim(), MAX_NAME_LENGTH);
    if (trimmed === (page.name ?? "")) return;
    store.recordStep();
    store.replacePage(pageId, (current) => {
      if (trimmed !== "") return { ...current, name: trimmed };
      const { name: _removed, ...rest } = current;
      return rest;
    });
  },
});
