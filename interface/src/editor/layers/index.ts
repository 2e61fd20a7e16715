// The layers panel: the layers tool's panel in the tool column, and the layer context menu.
import type { EditorFeature } from "../assembly/editorFeatures";
import { LayerMenuOverlay } from "./LayerContextMenu";
import { LayersToolPanel } from "./LayersToolPanel";

export * from "./layerLabel";
export * from "./layerMoves";
export * from "./storedImageSource";
export * from "./LayerRow";
export * from "./LayersPanel";
export * from "./LayersToolPanel";
export * from "./LayerContextMenu";

export const layersFeature: EditorFeature = {
  name: "layers",
  toolPanels: { layers: LayersToolPanel },
  frame: { layerMenu: LayerMenuOverlay },
};
