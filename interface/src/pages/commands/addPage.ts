import { newPageId } from "../../document/ids";
import { createPage } from "../../document/project";
import { MAX_PAGES } from "../../document/schema";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { paperOf } from "../../editor/commands/pageLookup";
import { insertPage } from "./insertPage";

/**
 * A new page at the start, after the given page, or after the active page; on the paper of the page
 * it follows (of the former first page for the start).
 */
export const addPage = defineCommand({
  name: "addPage",
  labelKey: (position?: "start" | string) => (position === "start" ? "editor.pages.addAtStart" : "editor.pages.add"),
  history: "step",
  enabled: (state, _position?: "start" | string) => state.project.pages.length < MAX_PAGES,
  run(store, position?: "start" | string): void {
    const { project, page: active } = store.getState();
    if (project.pages.length >= MAX_PAGES) {
      store.reportStatus(STATUS.pageLimitReached);
      return;
    }
    store.recordStep();
    const pages = project.pages;
    let index: number;
    if (position === "start") {
      index = 0;
    } else {
      const after = position === undefined ? active : pages.find((page) => page.id === position);
      index = after ? pages.indexOf(after) + 1 : pages.length;
    }
    const paper = paperOf(position === "start" ? pages[0] : pages[index - 1], project);
    insertPage(store, createPage(newPageId(), paper), index);
    store.setSelection([]);
    store.reportStatus(STATUS.pageAdded);
  },
});
