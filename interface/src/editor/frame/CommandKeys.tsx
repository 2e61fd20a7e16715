import { useEditorAssembly } from "../assembly/editorFeatures";
import { useCommandKeys } from "../commands/keys/commandKeys";
import { useCurrentEditor } from "../context/EditorContext";

/** The editor's keys, for the commands and overlays the editor was assembled with; it draws nothing. */
export function CommandKeys() {
  const { commands, keys } = useEditorAssembly();
  useCommandKeys(useCurrentEditor(), commands, keys);
  return null;
}
