import { defineContextCommand } from "../../editor/commands/contextCommand";

/** Opens the save-as-template dialog for the page's layout. */
export const saveLayoutAsTemplate = defineContextCommand({
  name: "saveLayoutAsTemplate",
  labelKey: "editor.template.saveAsTemplate",
  run: ({ dialogs }) => dialogs.setSaveTemplateOpen(true),
});
