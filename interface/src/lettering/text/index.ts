// Text layers and the text tool: the text view on the stage and the text tool's panel.
import { Type } from "lucide-react";
import type { EditorFeature } from "../../editor/assembly/editorFeatures";
import { insertText, updateForm } from "./textOperations";
import { TEXT_GHOST_OVERLAY } from "./TextGhost";
import { TextLayerView } from "./TextLayerView";
import { TextToolPanelBinding } from "./TextToolPanelBinding";

export * from "./textConstants";
export * from "./textOperations";
export * from "./TextLayerView";
export * from "./TextGhost";
export * from "./TextToolPanel";
export * from "./TextToolPanelBinding";

export const textFeature = {
  name: "text",
  tools: [{ id: "text", icon: Type, rank: 40, tutorialTarget: "text", previewsTextForm: true }],
  layerViews: { text: TextLayerView },
  toolPanels: { text: TextToolPanelBinding },
  documentCommands: [insertText, updateForm],
  stageOverlays: [TEXT_GHOST_OVERLAY],
} satisfies EditorFeature;
