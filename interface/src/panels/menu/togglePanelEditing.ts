import { defineContextCommand } from "../../editor/commands/contextCommand";
import { fixedArgs, isPlainKey } from "../../editor/commands/keys/keyBinding";
import { PANEL_EDITING_MODE } from "../editing/usePanelEdit";
import { type PanelMenuEntry } from "./panelMenuEntry";

/** Enters or leaves panel shape editing; Escape leaves it (an open menu's Escape is the menu's). */
export const togglePanelEditing = defineContextCommand({
  name: "togglePanelEditing",
  labelKey: ({ panelEdit }) => (panelEdit.editMode ? "editor.panelEdit.exit" : "editor.panelEdit.enter"),
  keys: [
    {
      test: (press, at) =>
        at.modes.includes(PANEL_EDITING_MODE) && !at.menuOpen && !at.inField && isPlainKey(press, "Escape"),
      args: fixedArgs(),
    },
  ],
  run: ({ panelEdit }) => panelEdit.toggleEditMode(),
});

export const panelMenuEntry: PanelMenuEntry = { section: "edit", rank: 10, items: [{ command: togglePanelEditing }] };
