// Splitting the menu's panel in two, across or down: the layout's own document command, offered in
// the menu once for each direction.
import { type PanelMenuEntry } from "./panelMenuEntry";

export const panelMenuEntry: PanelMenuEntry = {
  section: "layout",
  rank: 10,
  items: (["vertical", "horizontal"] as const).map((direction) => ({
    command: "splitPanel",
    args: (panelId: string) => [panelId, direction],
    disabledReasonKey: "editor.template.splitLimit",
  })),
};
