import { defineContextCommand } from "../../editor/commands/contextCommand";
import { type PanelMenuEntry } from "./panelMenuEntry";

/** The name the save-as-template dialog is opened by among the editor's dialogs. */
export const SAVE_TEMPLATE_DIALOG = "saveTemplate";

/** Opens the save-as-template dialog for the page's layout. */
export const saveLayoutAsTemplate = defineContextCommand({
  name: "saveLayoutAsTemplate",
  labelKey: "editor.template.saveAsTemplate",
  run: ({ dialogs }) => dialogs.openOverlay(SAVE_TEMPLATE_DIALOG),
});

export const panelMenuEntry: PanelMenuEntry = {
  section: "template",
  rank: 10,
  items: [{ command: saveLayoutAsTemplate }],
};
