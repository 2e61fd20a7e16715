// The panel edit toolbar and the panel context menu as the editor's frame places them, fed from the
// editor context: the toolbar while panel editing is on, the menu while one is open for a panel of
// the active page.

import { useMemo } from "react";
import { useEditor } from "../editor/context/EditorContext";
import { PanelContextMenu } from "./PanelContextMenu";
import { PanelEditToolbar } from "./PanelEditToolbar";

export function PanelEditToolbarBinding() {
  const { panelEdit } = useEditor().canvas;
  if (!panelEdit.editMode) return null;
  return (
    <PanelEditToolbar
      canUndo={panelEdit.canUndo}
      canRedo={panelEdit.canRedo}
      onUndo={panelEdit.undo}
      onRedo={panelEdit.redo}
      onDone={panelEdit.toggleEditMode}
    />
  );
}

export function PanelMenuBinding() {
  const { canvas, editor } = useEditor();
  const { menu, closeMenu } = canvas.panelEdit;
  const template = editor.page.template;
  const panel = menu ? template?.panels.find((entry) => entry.id === menu.panelId) : undefined;
  const at = useMemo(() => (menu ? { x: menu.clientX, y: menu.clientY } : null), [menu]);
  // A menu left open for a panel of another page (or a deleted one) is not shown.
  if (!menu || !panel || !at) return null;
  return <PanelContextMenu at={at} panelId={panel.id} onClose={closeMenu} />;
}
