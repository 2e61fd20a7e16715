// The layers panel: the layers tool's panel in the tool column, and the layer context menu.
import { lazy } from "react";
import type { EditorFeature } from "../assembly/editorFeatures";

export * from "./layerLabel";
export * from "./layerMoves";
export * from "./storedImageSource";

// Loaded after the first screen, which shows neither.
const LayersToolPanel = lazy(() => import("./LayersToolPanel").then((module) => ({ default: module.LayersToolPanel })));
const LayerMenuOverlay = lazy(() =>
  import("./LayerContextMenu").then((module) => ({ default: module.LayerMenuOverlay })),
);

export const layersFeature: EditorFeature = {
  name: "layers",
  toolPanels: { layers: LayersToolPanel },
  frame: { layerMenu: LayerMenuOverlay },
};
