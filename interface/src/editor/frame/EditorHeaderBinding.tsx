import { useTranslation } from "react-i18next";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { EditorHeader } from "./EditorHeader";
import { fileNameOf } from "./fileName";

/**
 * The header fed from the editor context: the file it names, the page count and the export format;
 * its controls take their texts and states from the commands they run.
 */
export function EditorHeaderBinding() {
  const { t } = useTranslation();
  const shown = useEditorValue(
    ({ editor }) => ({
      currentPath: editor.currentPath,
      pageCount: editor.project.pages.length,
      exportFormat: editor.project.editor.exportFormat,
    }),
    shallowEqual,
  );
  return (
    <EditorHeader
      currentPath={shown.currentPath}
      fileName={fileNameOf(shown.currentPath, t("editor.header.untitled"))}
      pageCount={shown.pageCount}
      exportFormat={shown.exportFormat}
    />
  );
}
