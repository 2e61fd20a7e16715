import { useCallback, useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { useEditor } from "../context/EditorContext";
import { EditorHeader, type ExportFormat, type HeaderActions, type HistoryControls } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/**
 * The header fed from the editor context; its buttons run the editor's commands. The context is new
 * after every edit, a drag's every move among them: the buttons read the latest one, so the header
 * renders again only when what it shows changes.
 */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const context = useEditor();
  const { editor, tool, canvas, onOpenPacks } = context;
  const latest = useRef(context);
  latest.current = context;

  // Open, save and new go through the session, which reports failures and asks before New.
  const actions = useMemo<HeaderActions>(() => {
    const session = () => latest.current.session;
    return {
      newProject: () => void session().newProject(),
      openProject: () => void session().run(session().openProject),
      saveProject: () => void session().run(session().saveProject),
      restartTutorial: () => latest.current.tutorial.restart(),
      exportImage: () => void session().run(() => session().exportWith(latest.current.exporting.exportImage)),
      exportAllPages: () => void session().run(() => session().exportWith(latest.current.exporting.exportAllPages)),
    };
  }, []);

  // The mosaic tool keeps a history of its own, which the header follows while that tool is chosen;
  // the page history is not undone from there.
  const mosaicHistory = tool.tool === "mosaic";
  const canUndo = mosaicHistory ? canvas.mosaic.canUndo : editor.isEnabled("undo");
  const canRedo = mosaicHistory ? canvas.mosaic.canRedo : editor.isEnabled("redo");
  const undo = useCallback(() => {
    const now = latest.current;
    if (now.tool.tool === "mosaic") now.canvas.mosaic.undo();
    else void now.editor.run("undo");
  }, []);
  const redo = useCallback(() => {
    const now = latest.current;
    if (now.tool.tool === "mosaic") now.canvas.mosaic.redo();
    else void now.editor.run("redo");
  }, []);
  const history = useMemo<HistoryControls>(() => ({ canUndo, canRedo, undo, redo }), [canUndo, canRedo, undo, redo]);
  const onExportFormatChange = useCallback(
    (format: ExportFormat) => void latest.current.editor.run("setExportFormat", format),
    [],
  );
  const onOpenPreview = useCallback(() => latest.current.dialogs.setSpreadOpen(true), []);

  return (
    <EditorHeader
      currentPath={editor.currentPath}
      fileName={fileNameOf(editor.currentPath, t("editor.header.untitled"))}
      pageCount={editor.project.pages.length}
      history={history}
      exportFormat={editor.project.editor.exportFormat}
      onExportFormatChange={onExportFormatChange}
      onOpenPreview={onOpenPreview}
      onOpenPacks={onOpenPacks}
      actions={actions}
    />
  );
}
