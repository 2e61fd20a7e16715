// The panel edit toolbar and the panel context menu as the editor's frame places them, fed from the
// editor context: the toolbar while panel editing is on, the menu while one is open for a panel of
// the active page.

import { useMemo } from "react";
import type { PanelMenuState } from "./editing/usePanelEdit";
import { shallowEqual, useEditorValue } from "../editor/context/EditorContext";
import { PanelContextMenu } from "./PanelContextMenu";
import { PanelEditToolbar } from "./PanelEditToolbar";

export function PanelEditToolbarBinding() {
  const panelEdit = useEditorValue(({ panelEdit }) => {
    const { editMode, canUndo, canRedo, undo, redo, toggleEditMode } = panelEdit;
    return { editMode, canUndo, canRedo, undo, redo, toggleEditMode };
  }, shallowEqual);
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
  // Most of the time no menu is open; only an open one follows every change of the editor.
  const menu = useEditorValue((context) => context.panelEdit.menu);
  return menu ? <OpenPanelMenu menu={menu} /> : null;
}

function OpenPanelMenu({ menu }: { menu: PanelMenuState }) {
  const { closeMenu, panel } = useEditorValue(
    ({ panelEdit, editor }) => ({
      closeMenu: panelEdit.closeMenu,
      panel: editor.page.template?.panels.find((entry) => entry.id === menu.panelId),
    }),
    shallowEqual,
  );
  const at = useMemo(() => ({ x: menu.clientX, y: menu.clientY }), [menu]);
  // A menu left open for a panel of another page (or a deleted one) is not shown.
  if (!panel) return null;
  return <PanelContextMenu at={at} panelId={panel.id} onClose={closeMenu} />;
}
