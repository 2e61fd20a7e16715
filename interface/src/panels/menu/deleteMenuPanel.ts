import { defineContextCommand } from "../../editor/commands/contextCommand";
import { type PanelMenuEntry } from "./panelMenuEntry";

/** Deletes the menu's panel, asking first when it holds a picture; the last panel stays. */
export const deleteMenuPanel = defineContextCommand({
  name: "deleteMenuPanel",
  labelKey: "editor.template.deletePanel",
  enabled: ({ editor }) => (editor.page.template?.panels.length ?? 0) > 1,
  disabledReasonKey: "editor.template.deletePanelLast",
  run: ({ panelEdit }) => void panelEdit.deleteMenuPanel(),
});

export const panelMenuEntry: PanelMenuEntry = { section: "edit", rank: 20, items: [{ command: deleteMenuPanel }] };
