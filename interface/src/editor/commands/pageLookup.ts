// Small readers and list moves shared by the page and layer commands.

import type { PrintPreset } from "../../document/paper";
import type { Page, ProjectDocument } from "../../document/schema";
import type { EditorStoreState } from "../store/editorStore";

export function pageById(state: EditorStoreState, pageId: string): Page | undefined {
  return state.project.pages.find((page) => page.id === pageId);
}

/** The active page when it holds the layer, so that a call naming no layer there is no edit. */
export function pageHoldingLayer(state: EditorStoreState, id: string): Page | undefined {
  return state.page.layers.some((layer) => layer.id === id) ? state.page : undefined;
}

/** The paper a page is laid out on: its template's, else the document's standard paper. */
export function paperOf(page: Page | undefined, project: ProjectDocument): PrintPreset | undefined {
  return page?.template?.printPreset ?? project.editor.standardPaper;
}

export const clampIndex = (index: number, count: number) => Math.min(Math.max(Math.trunc(index), 0), count - 1);

export function moved<T>(items: readonly T[], from: number, to: number): T[] {
  const next = items.slice();
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

/** Sets a flag to true, or removes its key for false; the same object when nothing changes. */
export function withFlag<T extends { locked?: boolean; hidden?: boolean }>(
  item: T,
  key: "locked" | "hidden",
  on: boolean,
): T {
  if (Boolean(item[key]) === on) return item;
  if (on) return { ...item, [key]: true };
  const { [key]: _removed, ...rest } = item;
  return rest as T;
}
