// A sample panel-menu command for tests, written as a new command's module in panels/menu/ is: its
// text, when it is offered, its key and its place in the menu. It lives with the test helpers,
// whose texts are not the editor's own. Its runs are recorded in `marked`.

import { defineContextCommand } from "../editor/commands/contextCommand";
import { isCtrlChord, onTheDocument } from "../editor/commands/keys/keyBinding";
import { onThePanel, type PanelMenuEntry } from "../panels/menu/panelMenuEntry";

export const marked: string[] = [];

/** Marks a panel: the menu's, or from its key (Ctrl+M) the selected one. */
export const markPanel = defineContextCommand({
  name: "markPanel",
  labelKey: "editor.template.markPanel",
  enabled: ({ editor }) => (editor.page.template?.panels.length ?? 0) > 1,
  keys: [{ test: (press, at) => onTheDocument(at) && isCtrlChord(press, "m"), args: () => [] as [string?] }],
  run: ({ selection }, panelId?: string) => marked.push(panelId ?? selection.selectedPanelId ?? "none"),
});

export const panelMenuEntry: PanelMenuEntry = {
  section: "edit",
  rank: 30,
  items: [{ command: markPanel, args: onThePanel }],
};
