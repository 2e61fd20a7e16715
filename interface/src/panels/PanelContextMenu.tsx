// The panel context menu, drawn from its layout (menu/panelMenu.ts); every item closes the menu
// first, then acts on the panel it was opened on.

import { CommandMenu } from "../editor/commands/menus/CommandMenu";
import type { MenuLayout } from "../editor/commands/menus/menuLayout";
import type { MenuPoint } from "../shared/menus/menuPosition";
import { PANEL_MENU } from "./menu/panelMenu";

export interface PanelContextMenuProps {
  at: MenuPoint;
  panelId: string;
  onClose: () => void;
  /** The menu's sections; the panel menu's own unless given. */
  layout?: MenuLayout<string>;
}

export function PanelContextMenu({ at, panelId, onClose, layout = PANEL_MENU }: PanelContextMenuProps) {
  return <CommandMenu at={at} layout={layout} subject={panelId} onClose={onClose} />;
}
