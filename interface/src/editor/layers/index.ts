// The layers panel. Loading this module puts it into the tool column as the layers tool's panel.
import { TOOL_PANEL_BODIES } from "../frame/toolPanelSlots";
import { LayersToolPanel } from "./LayersToolPanel";

export * from "./layerLabel";
export * from "./layerMoves";
export * from "./storedImageSource";
export * from "./LayerRow";
export * from "./LayersPanel";
export * from "./LayersToolPanel";

TOOL_PANEL_BODIES.layers = LayersToolPanel;
