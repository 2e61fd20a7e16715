// Text layers and the text tool. Loading this module puts the text view on the stage and the text
// tool's panel into the tool column.
import { TOOL_PANEL_BODIES } from "../../editor/frame/toolPanelSlots";
import { registerLayerView } from "../../editor/stage/layerViews";
import { TextLayerView } from "./TextLayerView";
import { TextToolPanelBinding } from "./TextToolPanelBinding";

export * from "./textConstants";
export * from "./textOperations";
export * from "./TextLayerView";
export * from "./TextGhost";
export * from "./TextToolPanel";
export * from "./TextToolPanelBinding";

registerLayerView("text", TextLayerView);
TOOL_PANEL_BODIES.text = TextToolPanelBinding;
