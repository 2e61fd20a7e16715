// The mosaic's members of the editor context: the tool's controller with whether the tool selects
// layers instead of painting, and whether a press on the stage paints now. While the tool is
// chosen, crop modes end.
import { useCallback, useMemo } from "react";
import type { ContextMemberHooks, ContextSoFar, StageContextSoFar } from "../editor/context/contextMembers";
import { useMosaicController, type MosaicController } from "./useMosaicController";

/** Whether the mosaic tool selects layers instead of painting. */
export interface MosaicMode {
  selectMode: boolean;
  /** Going back to painting empties the layer and panel selections, which painting would fight. */
  setSelectMode: (selectMode: boolean) => void;
}

declare module "../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** The mosaic tool's painting, its own history, the stage's overlay and its select mode. */
    mosaic: MosaicController & MosaicMode;
    /** The mosaic tool paints: chosen, not selecting, nothing selected and the page open. */
    mosaicPainting: boolean;
  }
}

// The tool's mode as the editor keeps it: choosing any tool goes back to painting.
const SELECT_MODE = "mosaic.select";

function useMosaicMode({ editor, tool, selection }: ContextSoFar): MosaicMode {
  const { setToolMode } = tool;
  const { setSelectedPanelId } = selection;
  const { setSelectedId } = editor.store;
  const selectMode = tool.toolMode === SELECT_MODE;
  const setSelectMode = useCallback(
    (select: boolean) => {
      setToolMode(select ? SELECT_MODE : null);
      if (select) return;
      setSelectedId(null);
      setSelectedPanelId(null);
    },
    [setToolMode, setSelectedId, setSelectedPanelId],
  );
  return useMemo(() => ({ selectMode, setSelectMode }), [selectMode, setSelectMode]);
}

function useMosaicMembers(context: StageContextSoFar) {
  const { editor, tool, selection, registry, resolveLayerSrc } = context;
  const active = tool.tool === "mosaic";
  const controller = useMosaicController({ editor, active, resolveLayerSrc, registry });
  const mode = useMosaicMode(context);
  const mosaic = useMemo(() => ({ ...controller, ...mode }), [controller, mode]);
  const mosaicPainting =
    active &&
    editor.page.locked !== true &&
    !mode.selectMode &&
    editor.selected === null &&
    selection.selectedPanelId === null;
  return { mosaic, mosaicPainting };
}

export const mosaicContextMembers: ContextMemberHooks = {
  names: ["mosaic", "mosaicPainting"],
  stageInputs: ({ tool }: ContextSoFar) => ({ cropSuspended: tool.tool === "mosaic" }),
  afterStage: useMosaicMembers,
};
