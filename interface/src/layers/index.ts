// The layers panel: the layers tool's panel in the tool column, and the layer context menu.
import { Layers } from "lucide-react";
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { LAYER_COMMANDS } from "./commands";

export * from "./layerLabel";
export * from "./layerMoves";
export * from "./storedImageSource";

// Loaded after the first screen, which shows neither.
const LayersToolPanel = deferredComponent(() => import("./LayersToolPanel").then((module) => module.LayersToolPanel));
const LayerMenuOverlay = deferredComponent(() =>
  import("./LayerContextMenu").then((module) => module.LayerMenuOverlay),
);

export const layersFeature = {
  name: "layers",
  // The list stays up while its rows select artwork.
  tools: [{ id: "layers", icon: Layers, rank: 80, keptOnArtworkSelection: true }],
  toolPanels: { layers: LayersToolPanel },
  frame: { layerMenu: LayerMenuOverlay },
  documentCommands: LAYER_COMMANDS,
} satisfies EditorFeature;
