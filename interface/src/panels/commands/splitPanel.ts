import { MAX_PANELS } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { DEFAULT_GUTTER_MM, gutterPx } from "../templates/templates";
import { splitTemplatePanel } from "../panelSplit";
import type { SplitDirection } from "../splitting";

export const PANEL_SPLIT = "editor.status.panelSplit";

/**
 * Cuts a panel of the active page in two through its middle, one project gutter apart: "vertical"
 * gives a right and a left piece, "horizontal" an upper and a lower one. The first piece in reading
 * order keeps the panel's id and picture; the other is a new empty panel. Answers whether it split.
 */
export const splitPanel = defineCommand({
  name: "splitPanel",
  labelKey: (_panelId: string, direction: SplitDirection) =>
    direction === "vertical" ? "editor.template.splitVertical" : "editor.template.splitHorizontal",
  history: "step",
  editsPage: (state, _panelId: string, _direction: SplitDirection) => state.page,
  enabled: (state, _panelId: string, _direction: SplitDirection) =>
    (state.page.template?.panels.length ?? 0) < MAX_PANELS,
  run(store, panelId: string, direction: SplitDirection): boolean {
    const { page, project } = store.getState();
    const template = page.template;
    if (!template) return false;
    const gutter = gutterPx(template.printPreset, page.canvas, project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM);
    const outcome = splitTemplatePanel(template, panelId, direction, gutter);
    if (!outcome.ok) {
      if (outcome.status) store.reportStatus(outcome.status);
      return false;
    }
    if (!store.updatePage((current) => ({ ...current, template: outcome.template }))) return false;
    store.reportPageStatus(PANEL_SPLIT);
    return true;
  },
});
