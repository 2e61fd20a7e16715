// Panel layouts: the layout tool's panel in the tool column, the save-as-template dialog, and panel
// editing's toolbar and context menu with the menu's commands.
import { LayoutPanelLeft } from "lucide-react";
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { PANEL_COMMANDS } from "./commands";
import { nudgeSelectedPanel } from "./editing/nudgeSelectedPanel";
import { panelEditKeyState } from "./editing/panelEditMember";
import { layoutContextMembers } from "./layoutMembers";
import { PANEL_MENU_COMMANDS } from "./menu/panelMenu";
import { SAVE_TEMPLATE_DIALOG } from "./menu/saveLayoutAsTemplate";
import { PanelEditToolbarBinding, PanelMenuBinding } from "./PanelEditBindings";
import { PANELS_STAGE_LAYER } from "./PanelsOnStage";
import { CUSTOM_TEMPLATE_LIMIT, TEMPLATES_SAVE_FAILED } from "./useTemplateCommands";

export { cropInset } from "./pictureClip";
export {
  defaultPageTemplate,
  FRAME_LINE_COLOR,
  frameLineEdges,
  frameLineWidth,
  PANEL_FILL,
  polygonClipPath,
  tracePolygon,
} from "./templates/templates";

// Loaded after the first screen, which shows neither.
const LayoutToolPanel = deferredComponent(() =>
  import("./layout/LayoutToolPanel").then((module) => module.LayoutToolPanel),
);
const SaveTemplateDialog = deferredComponent(() =>
  import("./custom/SaveTemplateDialog").then((module) => module.SaveTemplateDialog),
);

export const layoutFeature = {
  name: "layout",
  tools: [{ id: "panels", icon: LayoutPanelLeft, rank: 60 }],
  toolPanels: { panels: LayoutToolPanel },
  overlays: [{ name: SAVE_TEMPLATE_DIALOG, component: SaveTemplateDialog }],
  // The editing toolbar comes below the error banner, just above the stage.
  stageBars: [{ name: "panel editing toolbar", rank: 300, component: PanelEditToolbarBinding }],
  // The menu goes under the window's loading overlays and flash.
  windowPieces: [{ name: "panel menu", rank: 100, component: PanelMenuBinding }],
  commands: [...PANEL_MENU_COMMANDS, nudgeSelectedPanel],
  documentCommands: PANEL_COMMANDS,
  // A split or a template refused, or a template that did not reach its file.
  flashedStatuses: [
    "editor.status.panelLimitReached",
    "editor.status.panelSplitFailed",
    CUSTOM_TEMPLATE_LIMIT,
    TEMPLATES_SAVE_FAILED,
  ],
  // Dragging a panel's corner, edge or gutter is offered every move before anything else.
  stageStates: [{ name: "panelEdit", rank: 10 }],
  stageLayers: [PANELS_STAGE_LAYER],
  contextMembers: layoutContextMembers,
  keyState: panelEditKeyState,
} satisfies EditorFeature;
