import { useEditorAssembly } from "../assembly/editorFeatures";
import { useCommandKeys } from "../commands/keys/commandKeys";
import { useEditor } from "../context/EditorContext";

/** The editor's keys, for the commands the editor was assembled with; it draws nothing. */
export function CommandKeys() {
  useCommandKeys(useEditor(), useEditorAssembly().commands);
  return null;
}
