import { useTranslation } from "react-i18next";
import { useEditor } from "../context/EditorContext";
import { EditorHeader, type ExportFormat, type HeaderActions, type HistoryControls } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/** The header fed from the editor context. */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const { editor, tutorial, tool, canvas, dialogs, session, onOpenPacks } = useEditor();
  // The export commands join as the editor gains them.
  const actions: HeaderActions = {
    newProject: () => void session.newProject(),
    openProject: () => void session.run(session.openProject),
    saveProject: () => void session.run(session.saveProject),
    restartTutorial: tutorial.restart,
  };
  // The mosaic tool keeps its own history; the header follows whichever is in charge.
  const history: HistoryControls | null =
    tool.tool === "mosaic"
      ? canvas.mosaic
      : {
          canUndo: editor.canUndo,
          canRedo: editor.canRedo,
          undo: () => void editor.history.undo(),
          redo: () => void editor.history.redo(),
        };
  const setExportFormat = (format: ExportFormat) =>
    editor.setProject((project) =>
      project.editor.exportFormat === format ? project : { ...project, editor: { ...project.editor, exportFormat: format } },
    );
  return (
    <EditorHeader
      currentPath={editor.currentPath}
      fileName={fileNameOf(editor.currentPath, t("editor.header.untitled"))}
      pageCount={editor.project.pages.length}
      history={history}
      exportFormat={editor.project.editor.exportFormat}
      onExportFormatChange={setExportFormat}
      onOpenPreview={() => dialogs.setSpreadOpen(true)}
      onOpenPacks={onOpenPacks}
      actions={actions}
    />
  );
}
