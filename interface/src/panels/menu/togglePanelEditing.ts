import { defineContextCommand } from "../../editor/commands/contextCommand";

/** Enters or leaves panel shape editing. */
export const togglePanelEditing = defineContextCommand({
  name: "togglePanelEditing",
  labelKey: ({ canvas }) => (canvas.panelEdit.editMode ? "editor.panelEdit.exit" : "editor.panelEdit.enter"),
  run: ({ canvas }) => canvas.panelEdit.toggleEditMode(),
});
