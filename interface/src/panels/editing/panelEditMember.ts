// Panel editing as a member of the editor context: built once the stage's pointer tool exists,
// whose drags it runs, and ending that tool's crop mode while editing is on.
import { useCallback, useEffect } from "react";
import type { FeatureKeyState } from "../../editor/commands/keys/keySituation";
import type { StageContextSoFar } from "../../editor/context/contextMembers";
import type { EditorContext } from "../../editor/context/EditorContext";
import { PANEL_EDITING_MODE, usePanelEdit, type PanelEditController } from "./usePanelEdit";

declare module "../../editor/context/EditorContext" {
  interface FeatureContextMembers {
    /** Panel edit mode, the panel context menu and the drags of the edit handles. */
    panelEdit: PanelEditController;
  }
}

export function usePanelEditMember({ editor, refs, tool, selection, canvas }: StageContextSoFar) {
  const { setSelectedPanelId } = selection;
  const { setSelectedId } = editor;
  const selectPanel = useCallback(
    (panelId: string) => {
      setSelectedId(null);
      setSelectedPanelId(panelId);
    },
    [setSelectedId, setSelectedPanelId],
  );
  const { stageTool } = canvas;
  const panelEdit = usePanelEdit({
    editor,
    refs,
    tool: stageTool.tool,
    view: stageTool.view,
    mosaicActive: tool.tool === "mosaic",
    selectPanel,
  });

  // Panel editing ends a layer's or a panel picture's crop mode.
  const { editMode } = panelEdit;
  const pointerTool = stageTool.tool;
  useEffect(() => {
    if (editMode) pointerTool.show({ croppingLayerId: null, croppingPanelId: null, guides: [] });
  }, [editMode, pointerTool]);

  return { panelEdit };
}

/** Panel editing holds the layer keys; its menu takes Escape. */
export const panelEditKeyState = ({ panelEdit }: EditorContext): FeatureKeyState => ({
  mode: panelEdit.editMode ? PANEL_EDITING_MODE : null,
  menuOpen: panelEdit.menu !== null,
});
