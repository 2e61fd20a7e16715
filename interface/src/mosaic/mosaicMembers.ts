// The mosaic's members of the editor context: the tool's controller, and whether a press on the
// stage paints now. While the tool is chosen, crop modes end.
import type { ContextMemberHooks, ContextSoFar, StageContextSoFar } from "../editor/context/contextMembers";
import { useMosaicController, type MosaicController } from "./useMosaicController";

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The mosaic tool's painting, its own history and the stage's overlay. */
    mosaic: MosaicController;
    /** The mosaic tool paints: chosen, not selecting, nothing selected and the page open. */
    mosaicPainting: boolean;
  }
}

function useMosaicMembers({ editor, tool, selection, registry, resolveLayerSrc }: StageContextSoFar) {
  const active = tool.tool === "mosaic";
  const mosaic = useMosaicController({ editor, active, resolveLayerSrc, registry });
  const mosaicPainting =
    active &&
    editor.page.locked !== true &&
    !tool.mosaicSelectMode &&
    editor.selected === null &&
    selection.selectedPanelId === null;
  return { mosaic, mosaicPainting };
}

export const mosaicContextMembers: ContextMemberHooks = {
  names: ["mosaic", "mosaicPainting"],
  stageInputs: ({ tool }: ContextSoFar) => ({ cropSuspended: tool.tool === "mosaic" }),
  afterStage: useMosaicMembers,
};
