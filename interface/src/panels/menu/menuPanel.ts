import type { PageTemplate, Panel } from "../../document/schema";
import type { EditorContext } from "../../editor/context/EditorContext";

/** The active page's template and the panel of it that the menu was opened on. */
export function menuPanelOf(context: EditorContext, panelId: string): { template?: PageTemplate; panel?: Panel } {
  const template = context.editor.page.template;
  return { template, panel: template?.panels.find((entry) => entry.id === panelId) };
}

/** The panel menu's finish, gutter and template entries need a paper. */
export const hasPaper = (_panelId: string, context: EditorContext) =>
  context.editor.page.template?.printPreset !== undefined;
