// The mosaic tool: painting a page's mosaic mask and black bars, its panel in the tool column, its
// keys and its own history.
import { Grid3x3 } from "lucide-react";
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { MOSAIC_COMMANDS } from "./mosaicCommands";
import { mosaicContextMembers } from "./mosaicMembers";
import { MOSAIC_FRAME_COMMANDS, MOSAIC_TOOL_HISTORY } from "./mosaicToolCommands";
import { MOSAIC_PAINT_OVERLAY, MOSAIC_STAGE_LAYER } from "./mosaicOnStage";

export * from "./mosaicLimits";
export * from "./mosaicSnapshot";
export * from "./mosaicCommands";
export * from "./mosaicPainter";
export * from "./useMosaicController";
export * from "./useMosaicPreview";
export { pageMosaicPass } from "./pageMosaicPass";
export { MosaicPaintSurface } from "./MosaicPaintSurface";
export { MosaicOverlay } from "./MosaicOverlay";

// The panel is loaded after the first screen, which shows another tool; the painting and the overlay
// are the stage's and load with it.
const MosaicToolPanel = deferredComponent(() => import("./MosaicToolPanel").then((module) => module.MosaicToolPanel));

export const mosaicFeature = {
  name: "mosaic",
  // Painting and a selection frame on the same spot would fight over the pointer.
  // Its Escape switches between painting and selecting, and a stroke is no layer to delete.
  tools: [{ id: "mosaic", icon: Grid3x3, rank: 90, clearsSelection: true, holdsLayerKeys: true }],
  toolPanels: { mosaic: MosaicToolPanel },
  documentCommands: MOSAIC_COMMANDS,
  commands: MOSAIC_FRAME_COMMANDS,
  toolHistory: MOSAIC_TOOL_HISTORY,
  // The brush paints only where no other drag holds the pointer.
  stageStates: [{ name: "mosaicBrush", rank: 70 }],
  stageLayers: [MOSAIC_STAGE_LAYER],
  stageOverlays: [MOSAIC_PAINT_OVERLAY],
  contextMembers: mosaicContextMembers,
} satisfies EditorFeature;
