import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { shallowEqual, useCurrentEditor, useEditorValue, type EditorContext } from "../context/EditorContext";
import { labelKeyOf, offered, type AnyContextCommand } from "./contextCommand";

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

interface Shown {
  key: string | null;
  values: Record<string, unknown> | undefined;
  enabled: boolean;
}

const NO_ARGS: readonly unknown[] = [];

function sameShown(a: Shown | null, b: Shown | null): boolean {
  if (a === null || b === null) return a === b;
  const sameValues =
    a.values === undefined || b.values === undefined ? a.values === b.values : shallowEqual(a.values, b.values);
  return a.key === b.key && a.enabled === b.enabled && sameValues;
}

function shownOf(command: AnyContextCommand, context: EditorContext, args: readonly unknown[]): Shown {
  return {
    key: labelKeyOf(command, context, args),
    values: command.labelValues?.(context, ...args),
    enabled: offered(command, context, args),
  };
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
  const command = useMemo(
    () => (commands.list.some((candidate) => candidate.name === name) ? commands.named(name) : null),
    [commands, name],
  );
  const shown = useEditorValue((context) => (command ? shownOf(command, context, args) : null), sameShown);
  if (command === null || shown === null) return null;
  const run = (...given: unknown[]) => void command.run(current(), ...(given.length > 0 ? given : args));
  return { label: shown.key === null ? command.name : t(shown.key, shown.values), enabled: shown.enabled, run };
}
