// Speech-bubble tails: their geometry, commands and stage drawing. The feature puts the bubble
// view, which draws tails, into the stage's pack-artwork slot.
import type { EditorFeature } from "../../editor/assembly/editorFeatures";
import { TAIL_COMMANDS } from "./tailCommands";
import { BubbleArtworkView } from "./BubbleArtworkView";
import { TailHandles } from "./TailHandles";

export * from "./tailGeometry";
export * from "./tailCommands";
export * from "./BubbleTailSvg";
export * from "./BubbleGroups";
export * from "./BubbleArtworkView";
export * from "./TailPickerRow";
export * from "./TailHandles";

export const tailsFeature = {
  name: "bubble tails",
  layerViews: { asset: BubbleArtworkView, handleExtras: TailHandles },
  documentCommands: TAIL_COMMANDS,
  // A tail's handle lies over its layer: it is asked before the layer's own drag.
  stageStates: [{ name: "tailHandle", rank: 50 }],
} satisfies EditorFeature;
