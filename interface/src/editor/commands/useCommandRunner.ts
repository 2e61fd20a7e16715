import { useCallback, useRef } from "react";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { useEditor } from "../context/EditorContext";

/**
 * Runs a command by its name, as a button does, with the editor of the moment of the click. The
 * function keeps its identity, so controls given it do not render again with every edit.
 */
export function useCommandRunner(): (name: string, ...args: unknown[]) => void {
  const context = useEditor();
  const { commands } = useEditorAssembly();
  const latest = useRef({ context, commands });
  latest.current = { context, commands };
  return useCallback((name: string, ...args: unknown[]) => {
    const now = latest.current;
    now.commands.named(name).run(now.context, ...args);
  }, []);
}
