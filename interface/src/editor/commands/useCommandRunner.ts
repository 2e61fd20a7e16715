import { useCallback } from "react";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { useCurrentEditor } from "../context/EditorContext";
import type { RegisteredContextCommands } from "./contextCommand";
import type { CoreFrameCommandName } from "./frame";
import type { CommandName } from "./registry";

/** Every name a control may run: the document commands', the frame's own and the features' frame commands. */
export type RunnableCommandName = CommandName | keyof RegisteredContextCommands | CoreFrameCommandName;

/**
 * Runs a command by its name, as a button does, with the editor of the moment of the click. The
 * function keeps its identity, so controls given it do not render again with every edit.
 */
export function useCommandRunner(): (name: RunnableCommandName, ...args: unknown[]) => void {
  const current = useCurrentEditor();
  const { commands } = useEditorAssembly();
  return useCallback(
    (name: RunnableCommandName, ...args: unknown[]) => {
      commands.named(name).run(current(), ...args);
    },
    [current, commands],
  );
}
