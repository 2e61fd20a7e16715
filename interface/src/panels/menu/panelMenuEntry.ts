// A module's place in the panel menu: the section it joins, its rank among the section's entries
// (lower first) and its items. Each panel-menu module exports one as `panelMenuEntry`.

import type { MenuItemLayout } from "../../editor/commands/menus/menuLayout";

export type PanelMenuSection = "image" | "layout" | "finish" | "edit" | "template";

export interface PanelMenuEntry {
  readonly section: PanelMenuSection;
  readonly rank: number;
  readonly items: readonly MenuItemLayout<string>[];
}

/** The panel the menu was opened on, as a command's only argument. */
export const onThePanel = (panelId: string) => [panelId];
