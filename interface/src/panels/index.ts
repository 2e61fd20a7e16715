// Panel layouts: the layout tool's panel in the tool column, the save-as-template dialog, and panel
// editing's toolbar and context menu with the menu's commands.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { SaveTemplateDialog } from "./custom/SaveTemplateDialog";
import { LayoutToolPanel } from "./layout/LayoutToolPanel";
import { PANEL_MENU_COMMANDS } from "./menu/panelMenu";
import { PanelEditToolbarBinding, PanelMenuBinding } from "./PanelEditBindings";

export const layoutFeature: EditorFeature = {
  name: "layout",
  toolPanels: { panels: LayoutToolPanel },
  frame: {
    saveTemplateDialog: SaveTemplateDialog,
    panelEditToolbar: PanelEditToolbarBinding,
    panelMenu: PanelMenuBinding,
  },
  commands: PANEL_MENU_COMMANDS,
};
