// The panel context menu: the picture, layout, finish, edit and template sections for the panel it
// was opened on. A new entry is one module beside this file that exports its `panelMenuEntry` (its
// section, rank and items); the menu collects every such module of this folder when it is built,
// and the panels feature brings the menu's own commands with it.

import { frameCommandsIn, type MenuLayout, type MenuSection } from "../../editor/commands/menus/menuLayout";
import { hasPaper } from "./menuPanel";
import type { PanelMenuEntry, PanelMenuSection } from "./panelMenuEntry";

const SECTIONS: readonly (Omit<MenuSection<string>, "items"> & { readonly id: PanelMenuSection })[] = [
  { id: "image", titleKey: "editor.panelMenu.groupImage" },
  { id: "layout", titleKey: "editor.panelMenu.groupLayout" },
  { id: "finish", titleKey: "editor.panelMenu.groupFinish", shown: hasPaper },
  { id: "edit", titleKey: "editor.panelMenu.groupEdit" },
  { id: "template", titleKey: "editor.panelMenu.groupTemplate", shown: hasPaper },
];

/** The menu's layout from its modules' entries: sections in their fixed order, entries by rank. */
export function panelMenuFrom(entries: readonly PanelMenuEntry[]): MenuLayout<string> {
  const ranked = [...entries].sort((a, b) => a.rank - b.rank);
  return SECTIONS.map(({ id, ...section }) => ({
    ...section,
    items: ranked.filter((entry) => entry.section === id).flatMap((entry) => entry.items),
  }));
}

const menuModules = import.meta.glob<{ panelMenuEntry?: PanelMenuEntry }>(
  ["./*.ts", "!./*.test.ts", "!./panelMenu.ts", "!./panelMenuEntry.ts", "!./menuPanel.ts"],
  { eager: true },
);

/** Every entry of this folder's modules, in their modules' order. */
export const PANEL_MENU_ENTRIES: readonly PanelMenuEntry[] = Object.keys(menuModules)
  .sort()
  .flatMap((path) => menuModules[path].panelMenuEntry ?? []);

export const PANEL_MENU: MenuLayout<string> = panelMenuFrom(PANEL_MENU_ENTRIES);

export const PANEL_MENU_COMMANDS = frameCommandsIn(PANEL_MENU);
