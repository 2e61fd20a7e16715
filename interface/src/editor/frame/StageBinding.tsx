import { useCallback, useMemo } from "react";
import { TextGhost } from "../../lettering/text";
import { useEditor } from "../context/EditorContext";
import { EditorStage } from "../stage/EditorStage";
import type { StageSlots } from "../stage/StageViewport";

/** The stage, with what the canvas controller, the selection and the dialogs add to it. */
export function StageBinding() {
  const { editor, canvas, dialogs, selection } = useEditor();
  const { setSelectedPanelId } = selection;
  const clearPanel = useCallback(() => setSelectedPanelId(null), [setSelectedPanelId]);
  const { textGhost } = canvas;
  const pageCanvas = editor.page.canvas;
  const zoom = editor.project.editor.zoom;
  const slots = useMemo<StageSlots>(
    () => ({ textGhost: textGhost ? <TextGhost form={textGhost} canvas={pageCanvas} zoom={zoom} /> : undefined }),
    [textGhost, pageCanvas, zoom],
  );
  return (
    <EditorStage
      dragPanelId={canvas.dragPanelId}
      onLayerContextMenu={dialogs.openLayerMenu}
      onDeselect={clearPanel}
      slots={slots}
    />
  );
}
