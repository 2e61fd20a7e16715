import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { shallowEqual, useCurrentEditor, useEditorValue } from "../context/EditorContext";
import { EditorHeader, type ExportFormat, type HeaderActions, type HistoryControls } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/**
 * The header fed from the editor context; its buttons run the editor's commands on the latest
 * context, so the header renders again only when what it shows changes.
 */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const current = useCurrentEditor();
  // The mosaic tool keeps a history of its own, which the header follows while that tool is chosen;
  // the page history is not undone from there.
  const shown = useEditorValue(({ editor, tool, canvas, onOpenPacks }) => {
    const mosaicHistory = tool.tool === "mosaic";
    return {
      currentPath: editor.currentPath,
      pageCount: editor.project.pages.length,
      exportFormat: editor.project.editor.exportFormat,
      canUndo: mosaicHistory ? canvas.mosaic.canUndo : editor.isEnabled("undo"),
      canRedo: mosaicHistory ? canvas.mosaic.canRedo : editor.isEnabled("redo"),
      onOpenPacks,
    };
  }, shallowEqual);

  // Open, save and new go through the session, which reports failures and asks before New.
  const actions = useMemo<HeaderActions>(() => {
    const session = () => current().session;
    return {
      newProject: () => void session().newProject(),
      openProject: () => void session().run(session().openProject),
      saveProject: () => void session().run(session().saveProject),
      restartTutorial: () => current().tutorial.restart(),
      exportImage: () => void session().run(() => session().exportWith(current().exporting.exportImage)),
      exportAllPages: () => void session().run(() => session().exportWith(current().exporting.exportAllPages)),
    };
  }, [current]);

  const { canUndo, canRedo } = shown;
  const undo = useCallback(() => {
    const now = current();
    if (now.tool.tool === "mosaic") now.canvas.mosaic.undo();
    else void now.editor.run("undo");
  }, [current]);
  const redo = useCallback(() => {
    const now = current();
    if (now.tool.tool === "mosaic") now.canvas.mosaic.redo();
    else void now.editor.run("redo");
  }, [current]);
  const history = useMemo<HistoryControls>(() => ({ canUndo, canRedo, undo, redo }), [canUndo, canRedo, undo, redo]);
  const onExportFormatChange = useCallback(
    (format: ExportFormat) => void current().editor.run("setExportFormat", format),
    [current],
  );
  const onOpenPreview = useCallback(() => current().dialogs.setSpreadOpen(true), [current]);

  return (
    <EditorHeader
      currentPath={shown.currentPath}
      fileName={fileNameOf(shown.currentPath, t("editor.header.untitled"))}
      pageCount={shown.pageCount}
      history={history}
      exportFormat={shown.exportFormat}
      onExportFormatChange={onExportFormatChange}
      onOpenPreview={onOpenPreview}
      onOpenPacks={shown.onOpenPacks}
      actions={actions}
    />
  );
}
