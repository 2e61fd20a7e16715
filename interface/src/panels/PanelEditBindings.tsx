// The panel edit toolbar and the panel context menu as the editor's frame places them, fed from the
// editor context: the toolbar while panel editing is on, the menu while one is open for a panel of
// the active page.

import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { MAX_PANELS } from "../document/schema";
import type { PanelMenuState } from "./editing/usePanelEdit";
import { shallowEqual, useEditor, useEditorValue } from "../editor/context/EditorContext";
import { confirmAction } from "../shared/confirmAction";
import { DEFAULT_GUTTER_MM, type GutterMm } from "../lib/tavrinok/templates";
import { PanelContextMenu } from "./PanelContextMenu";
import { PanelEditToolbar } from "./PanelEditToolbar";

export function PanelEditToolbarBinding() {
  const panelEdit = useEditorValue(({ canvas: { panelEdit } }) => {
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
  const menu = useEditorValue((context) => context.canvas.panelEdit.menu);
  return menu ? <OpenPanelMenu menu={menu} /> : null;
}

function OpenPanelMenu({ menu }: { menu: PanelMenuState }) {
  const { t } = useTranslation();
  const { canvas, editor, template: commands, dialogs } = useEditor();
  const { panelEdit } = canvas;
  const template = editor.page.template;
  const panel = menu ? template?.panels.find((entry) => entry.id === menu.panelId) : undefined;
  const at = useMemo(() => ({ x: menu.clientX, y: menu.clientY }), [menu]);
  // A menu left open for a panel of another page (or a deleted one) is not shown.
  if (!panel || !template) return null;
  const paper = template.printPreset !== undefined;
  const panelId = panel.id;
  const { closeMenu } = panelEdit;
  return (
    <PanelContextMenu
      at={at}
      hasImage={panel.imageFile !== undefined}
      onChooseImage={() => {
        closeMenu();
        void commands.choosePanelImage(panelId);
      }}
      onClearImage={() => {
        closeMenu();
        void confirmAction(t("editor.template.removePanelImageConfirm")).then((confirmed) => {
          if (confirmed) editor.clearPanelImage(panelId);
        });
      }}
      canSplit={template.panels.length < MAX_PANELS}
      onSplit={panelEdit.chooseSplit}
      editMode={panelEdit.editMode}
      onToggleEditMode={panelEdit.toggleEditMode}
      onFitPanel={paper ? panelEdit.fitMenuPanel : undefined}
      canEqualizeGutters={panelEdit.canEqualizeGutters}
      onEqualizeGutters={panelEdit.equalizeGutters}
      gutterMm={editor.project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM}
      onGutterMmChange={paper ? (mm: number) => void commands.changeGutterMm(mm as GutterMm) : undefined}
      canDeletePanel={template.panels.length > 1}
      onDeletePanel={() => void panelEdit.deleteMenuPanel()}
      onSaveTemplate={
        paper
          ? () => {
              closeMenu();
              dialogs.setSaveTemplateOpen(true);
            }
          : undefined
      }
      onClose={closeMenu}
    />
  );
}
