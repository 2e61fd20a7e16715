import { useCallback } from "react";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { useCurrentEditor } from "../context/EditorContext";

/**
 * Runs a command by its name, as a button does, with the editor of the moment of the click. The
 * function keeps its identity, so controls given it do not render again with every edit.
 */
export function useCommandRunner(): (name: string, ...args: unknown[]) => void {
  const current = useCurrentEditor();
  const { commands } = useEditorAssembly();
  return useCallback(
    (name: string, ...args: unknown[]) => {
      commands.named(name).run(current(), ...args);
    },
    [current, commands],
  );
}
