import { useTranslation } from "react-i18next";
import { useEditor } from "../context/EditorContext";
import { EditorHeader, type HeaderActions, type HistoryControls } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/** The header fed from the editor context; its buttons run the editor's commands. */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const { editor, tutorial, tool, dialogs, session, exporting, canvas, onOpenPacks } = useEditor();
  // Open, save and new go through the session, which reports failures and asks before New.
  const actions: HeaderActions = {
    newProject: () => void session.newProject(),
    openProject: () => void session.run(session.openProject),
    saveProject: () => void session.run(session.saveProject),
    restartTutorial: tutorial.restart,
    exportImage: () => void session.run(() => session.exportWith(exporting.exportImage)),
    exportAllPages: () => void session.run(() => session.exportWith(exporting.exportAllPages)),
  };
  // The mosaic tool keeps a history of its own, which the header follows while that tool is chosen;
  // the page history is not undone from there.
  const { mosaic } = canvas;
  const history: HistoryControls =
    tool.tool === "mosaic"
      ? { canUndo: mosaic.canUndo, canRedo: mosaic.canRedo, undo: mosaic.undo, redo: mosaic.redo }
      : {
          canUndo: editor.isEnabled("undo"),
          canRedo: editor.isEnabled("redo"),
          undo: () => void editor.run("undo"),
          redo: () => void editor.run("redo"),
        };
  return (
    <EditorHeader
      currentPath={editor.currentPath}
      fileName={fileNameOf(editor.currentPath, t("editor.header.untitled"))}
      pageCount={editor.project.pages.length}
      history={history}
      exportFormat={editor.project.editor.exportFormat}
      onExportFormatChange={(format) => editor.run("setExportFormat", format)}
      onOpenPreview={() => dialogs.setSpreadOpen(true)}
      onOpenPacks={onOpenPacks}
      actions={actions}
    />
  );
}
