// What a control shows of a command called with its arguments: its text and whether it is offered.
// Buttons and menu items read it the same way and render again only when it changes.

import type { TFunction } from "i18next";
import { shallowEqual, type EditorContext } from "../context/EditorContext";
import { labelKeyOf, offered, type AnyContextCommand } from "./contextCommand";

export interface CommandShown {
  /** The key of its text; null for a command without one, which shows its name. */
  key: string | null;
  values: Record<string, unknown> | undefined;
  enabled: boolean;
}

/** The command's text and state now; `labelKey`, where given, stands for the command's own key. */
export function commandShown(
  command: AnyContextCommand,
  context: EditorContext,
  args: readonly unknown[],
  labelKey?: string,
): CommandShown {
  return {
    key: labelKey ?? labelKeyOf(command, context, args),
    values: command.labelValues?.(context, ...args),
    enabled: offered(command, context, args),
  };
}

export function sameCommandShown(a: CommandShown, b: CommandShown): boolean {
  const sameValues =
    a.values === undefined || b.values === undefined ? a.values === b.values : shallowEqual(a.values, b.values);
  return a.key === b.key && a.enabled === b.enabled && sameValues;
}

/** The text shown in the current language. */
export function commandLabel(t: TFunction, command: AnyContextCommand, shown: CommandShown): string {
  return shown.key === null ? command.name : t(shown.key, shown.values);
}
