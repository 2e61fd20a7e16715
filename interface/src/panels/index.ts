// Panel layouts: the layout tool's panel in the tool column, the save-as-template dialog, and panel
// editing's toolbar and context menu with the menu's commands.
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { layoutContextMembers } from "./layoutMembers";
import { PANEL_MENU_COMMANDS } from "./menu/panelMenu";
import { PanelEditToolbarBinding, PanelMenuBinding } from "./PanelEditBindings";

// Loaded after the first screen, which shows neither.
const LayoutToolPanel = deferredComponent(() =>
  import("./layout/LayoutToolPanel").then((module) => module.LayoutToolPanel),
);
const SaveTemplateDialog = deferredComponent(() =>
  import("./custom/SaveTemplateDialog").then((module) => module.SaveTemplateDialog),
);

export const layoutFeature: EditorFeature = {
  name: "layout",
  toolPanels: { panels: LayoutToolPanel },
  frame: {
    saveTemplateDialog: SaveTemplateDialog,
    panelEditToolbar: PanelEditToolbarBinding,
    panelMenu: PanelMenuBinding,
  },
  commands: PANEL_MENU_COMMANDS,
  contextMembers: layoutContextMembers,
};
