import type { Page } from "../../document/schema";
import type { EditorStore } from "../../editor/store/editorStore";

/** Inserts a page at `index` and makes it active. */
export function insertPage(store: EditorStore, page: Page, index: number): void {
  store.setProject((current) => {
    const pages = current.pages.slice();
    pages.splice(index, 0, page);
    return { ...current, pages, editor: { ...current.editor, activePageId: page.id } };
  });
}
