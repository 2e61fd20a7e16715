import { defineContextCommand } from "../../editor/commands/contextCommand";
import { type PanelMenuEntry } from "./panelMenuEntry";

/** Respaces every gutter of the page to the project's width; offered while one differs from it. */
export const evenPanelGutters = defineContextCommand({
  name: "evenPanelGutters",
  labelKey: "editor.panelEdit.equalizeGutters",
  // The panel editor finds the gutters once per layout, not at every render of the menu.
  enabled: ({ panelEdit }) => panelEdit.canEqualizeGutters,
  run: ({ panelEdit }) => panelEdit.equalizeGutters(),
});

export const panelMenuEntry: PanelMenuEntry = { section: "layout", rank: 30, items: [{ command: evenPanelGutters }] };
