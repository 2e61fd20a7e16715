// The panel context menu: the picture, layout, finish, edit and template sections for the panel it
// was opened on. A new entry is a command module beside this file, placed in `PANEL_MENU`; the
// panels feature brings the menu's own commands with it.

import { frameCommandsIn, type MenuLayout } from "../../editor/commands/menus/menuLayout";
import { GUTTER_CHOICES } from "../templates/templates";
import { choosePanelGutter } from "./choosePanelGutter";
import { choosePanelPicture } from "./choosePanelPicture";
import { deleteMenuPanel } from "./deleteMenuPanel";
import { evenPanelGutters } from "./evenPanelGutters";
import { hasPaper, menuPanelOf } from "./menuPanel";
import { removePanelPicture } from "./removePanelPicture";
import { saveLayoutAsTemplate } from "./saveLayoutAsTemplate";
import { togglePanelEditing } from "./togglePanelEditing";

const onThePanel = (panelId: string) => [panelId];

export const PANEL_MENU: MenuLayout<string> = [
  {
    titleKey: "editor.panelMenu.groupImage",
    items: [
      { command: choosePanelPicture, args: onThePanel },
      {
        command: removePanelPicture,
        args: onThePanel,
        shown: (panelId, context) => menuPanelOf(context, panelId).panel?.imageFile !== undefined,
      },
    ],
  },
  {
    titleKey: "editor.panelMenu.groupLayout",
    items: [
      ...(["vertical", "horizontal"] as const).map((direction) => ({
        command: "splitPanel",
        args: (panelId: string) => [panelId, direction],
        disabledReasonKey: "editor.template.splitLimit",
      })),
      { command: evenPanelGutters },
      ...GUTTER_CHOICES.map((mm) => ({ command: choosePanelGutter, args: () => [mm], shown: hasPaper })),
    ],
  },
  {
    titleKey: "editor.panelMenu.groupFinish",
    shown: hasPaper,
    items: (["frame", "bleed"] as const).map((target) => ({
      command: "fitPanel",
      args: (panelId: string) => [panelId, target],
    })),
  },
  {
    titleKey: "editor.panelMenu.groupEdit",
    items: [{ command: togglePanelEditing }, { command: deleteMenuPanel }],
  },
  {
    titleKey: "editor.panelMenu.groupTemplate",
    shown: hasPaper,
    items: [{ command: saveLayoutAsTemplate }],
  },
];

export const PANEL_MENU_COMMANDS = frameCommandsIn(PANEL_MENU);
