import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { offered } from "../commands/contextCommand";
import { useCommandRunner } from "../commands/useCommandRunner";
import { useEditor } from "../context/EditorContext";
import { EditorHeader, type ExportFormat, type HeaderActions, type HistoryControls } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/**
 * The header fed from the editor context; its buttons run the editor's commands by name. The context
 * is new after every edit, a drag's every move among them: the buttons read the latest one, so the
 * header renders again only when what it shows changes.
 */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const context = useEditor();
  const { commands } = useEditorAssembly();
  const { editor, onOpenPacks } = context;
  const runNamed = useCommandRunner();

  // Open, save and new go through the session, which reports failures and asks before New.
  const actions = useMemo<HeaderActions>(
    () => ({
      newProject: () => runNamed("startNewProject"),
      openProject: () => runNamed("open"),
      saveProject: () => runNamed("save"),
      restartTutorial: () => runNamed("restartTutorial"),
      exportImage: () => runNamed("exportImage"),
      exportAllPages: () => runNamed("exportAllPages"),
    }),
    [runNamed],
  );

  // Offered as the history of the chosen tool is.
  const canUndo = offered(commands.named("undoInTool"), context, []);
  const canRedo = offered(commands.named("redoInTool"), context, []);
  const undo = useCallback(() => runNamed("undoInTool"), [runNamed]);
  const redo = useCallback(() => runNamed("redoInTool"), [runNamed]);
  const history = useMemo<HistoryControls>(() => ({ canUndo, canRedo, undo, redo }), [canUndo, canRedo, undo, redo]);
  const onExportFormatChange = useCallback((format: ExportFormat) => runNamed("setExportFormat", format), [runNamed]);
  const onOpenPreview = useCallback(() => runNamed("openSpreadPreview"), [runNamed]);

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
