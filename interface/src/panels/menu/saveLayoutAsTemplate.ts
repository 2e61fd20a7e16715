import { defineContextCommand } from "../../editor/commands/contextCommand";
import { type PanelMenuEntry } from "./panelMenuEntry";

/** Opens the save-as-template dialog for the page's layout. */
export const saveLayoutAsTemplate = defineContextCommand({
  name: "saveLayoutAsTemplate",
  labelKey: "editor.template.saveAsTemplate",
  run: ({ dialogs }) => dialogs.setSaveTemplateOpen(true),
});

export const panelMenuEntry: PanelMenuEntry = {
  section: "template",
  rank: 10,
  items: [{ command: saveLayoutAsTemplate }],
};
