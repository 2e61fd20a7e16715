import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { useCurrentEditor, useEditorValue } from "../context/EditorContext";
import { commandLabel, commandShown, sameCommandShown, type CommandShown } from "./commandShown";

/** What a control shows of a command and how it runs it. */
export interface CommandState {
  /** The command's text in the current language. */
  label: string;
  enabled: boolean;
  /**
   * Runs the command with the editor of the moment of the call: with the arguments given here, or
   * with the state's own when none are (a choice's value is known only when it is made).
   */
  run: (...args: unknown[]) => void;
}

const NO_ARGS: readonly unknown[] = [];

function sameShown(a: CommandShown | null, b: CommandShown | null): boolean {
  return a === null || b === null ? a === b : sameCommandShown(a, b);
}

/**
 * The text and the enabled state of the command `name` called with `args`, as a button shows them;
 * the control renders again only when one of them changes. Null when the editor was assembled
 * without that command: the control is then left out.
 */
export function useCommandState(name: string, args: readonly unknown[] = NO_ARGS): CommandState | null {
  const { t } = useTranslation();
  const { commands } = useEditorAssembly();
  const current = useCurrentEditor();
  const command = useMemo(() => (commands.has(name) ? commands.named(name) : null), [commands, name]);
  const shown = useEditorValue((context) => (command ? commandShown(command, context, args) : null), sameShown);
  if (command === null || shown === null) return null;
  const run = (...given: unknown[]) => void command.run(current(), ...(given.length > 0 ? given : args));
  return { label: commandLabel(t, command, shown), enabled: shown.enabled, run };
}
