// Panel layouts: the layout tool's panel in the tool column and the save-as-template dialog.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { SaveTemplateDialog } from "./custom/SaveTemplateDialog";
import { LayoutToolPanel } from "./layout/LayoutToolPanel";

export const layoutFeature: EditorFeature = {
  name: "layout",
  toolPanels: { panels: LayoutToolPanel },
  frame: { saveTemplateDialog: SaveTemplateDialog },
};
