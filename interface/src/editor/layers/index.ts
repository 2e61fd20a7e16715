// The layers panel: the layers tool's panel in the tool column.
import type { EditorFeature } from "../assembly/editorFeatures";
import { LayersToolPanel } from "./LayersToolPanel";

export * from "./layerLabel";
export * from "./layerMoves";
export * from "./storedImageSource";
export * from "./LayerRow";
export * from "./LayersPanel";
export * from "./LayersToolPanel";

export const layersFeature: EditorFeature = { name: "layers", toolPanels: { layers: LayersToolPanel } };
