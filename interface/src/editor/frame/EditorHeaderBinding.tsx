import { useCallback, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { offered } from "../commands/contextCommand";
import { useCommandRunner } from "../commands/useCommandRunner";
import { EditorHeader, type ExportFormat, type HeaderActions, type HistoryControls } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/**
 * The header fed from the editor context; its buttons run the editor's commands by name on the latest
 * context, so the header renders again only when what it shows changes.
 */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const { commands } = useEditorAssembly();
  const runNamed = useCommandRunner();
  // Undo and redo are offered as the history of the chosen tool is.
  const shown = useEditorValue(
    (context) => ({
      currentPath: context.editor.currentPath,
      pageCount: context.editor.project.pages.length,
      exportFormat: context.editor.project.editor.exportFormat,
      canUndo: offered(commands.named("undoInTool"), context, []),
      canRedo: offered(commands.named("redoInTool"), context, []),
      onOpenPacks: context.onOpenPacks,
    }),
    shallowEqual,
  );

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

  const { canUndo, canRedo } = shown;
  const undo = useCallback(() => runNamed("undoInTool"), [runNamed]);
  const redo = useCallback(() => runNamed("redoInTool"), [runNamed]);
  const history = useMemo<HistoryControls>(() => ({ canUndo, canRedo, undo, redo }), [canUndo, canRedo, undo, redo]);
  const onExportFormatChange = useCallback((format: ExportFormat) => runNamed("setExportFormat", format), [runNamed]);
  const onOpenPreview = useCallback(() => runNamed("openSpreadPreview"), [runNamed]);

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
