// Text layers and the text tool. Loading this module puts the text view on the stage.
import { registerLayerView } from "../../editor/stage/layerViews";
import { TextLayerView } from "./TextLayerView";

export * from "./textConstants";
export * from "./textOperations";
export * from "./TextLayerView";
export * from "./TextGhost";
export * from "./TextToolPanel";
export * from "./TextToolPanelBinding";

registerLayerView("text", TextLayerView);
