// Panel layouts: the layout tool's panel in the tool column, the save-as-template dialog, and panel
// editing's toolbar and context menu.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { SaveTemplateDialog } from "./custom/SaveTemplateDialog";
import { LayoutToolPanel } from "./layout/LayoutToolPanel";
import { PanelEditToolbarBinding, PanelMenuBinding } from "./PanelEditBindings";

export const layoutFeature: EditorFeature = {
  name: "layout",
  toolPanels: { panels: LayoutToolPanel },
  frame: {
    saveTemplateDialog: SaveTemplateDialog,
    panelEditToolbar: PanelEditToolbarBinding,
    panelMenu: PanelMenuBinding,
  },
};
