// Commands of the editor's frame: operations that act on its controllers (the session, the tool,
// the dialogs, the panel editor) and not on the document alone, so they run on the editor context.
// Menus, buttons and keys reach both kinds the same way (`frameCommands.ts`); a document command
// is seen here through the editor's runner, so the page lock and the history still hold.

import type { EditorContext } from "../context/EditorContext";
import type { AnyCommand } from "./command";
import type { KeyBinding } from "./keys/keyBinding";

export interface ContextCommand<Name extends string = string, Args extends unknown[] = never[]> {
  readonly name: Name;
  /** Its button or menu text; a function where the text follows the editor's state or the arguments. */
  readonly labelKey: string | null | ((context: EditorContext, ...args: Args) => string);
  /** Whether a control should offer the call now. */
  readonly enabled?: (context: EditorContext, ...args: Args) => boolean;
  /** Said in the control's tooltip while it is off. */
  readonly disabledReasonKey?: string;
  /** The values its label's text takes ("Gutter {{mm}}mm"). */
  readonly labelValues?: (context: EditorContext, ...args: Args) => Record<string, unknown>;
  /** For one of several choices: whether it is the current one, shown as a tick. */
  readonly checked?: (context: EditorContext, ...args: Args) => boolean;
  readonly keys?: readonly KeyBinding<Args>[];
  readonly run: (context: EditorContext, ...args: Args) => unknown;
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- a list of commands with different arguments must fit one type
export type AnyContextCommand = ContextCommand<string, any[]>;

/**
 * The frame commands of the features the application is built with, by name: empty here, filled in
 * from the application's list of features as `RegisteredCommands` is, so that the core names none of
 * them and a control's call by name is still checked.
 */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- filled in by declaration merging
export interface RegisteredContextCommands {}

/** The commands of a list keyed by their names; a command whose name is only known as a string has no key. */
export type ContextCommandsByName<C extends AnyContextCommand> = {
  [Command in C as string extends Command["name"] ? never : Command["name"]]: Command;
};

/** Defines a frame command, keeping its name and arguments in its type. */
export function defineContextCommand<Name extends string, Args extends unknown[]>(
  command: ContextCommand<Name, Args>,
): ContextCommand<Name, Args> {
  return command;
}

/**
 * A document command as the frame runs it: through the editor, by its name. Its own rule decides
 * whether it is offered; a locked page is the runner's to refuse, with its status, as it always is.
 */
export function frameCommandOf(command: AnyCommand): AnyContextCommand {
  const { labelKey, enabled } = command;
  return {
    name: command.name,
    labelKey: typeof labelKey === "function" ? (_context, ...args) => labelKey(...args) : labelKey,
    enabled: enabled ? (context, ...args) => enabled(context.editor.getState(), ...args) : undefined,
    keys: command.keys,
    run: (context, ...args) =>
      (context.editor.run as (name: string, ...a: unknown[]) => unknown)(command.name, ...args),
  };
}

export function labelKeyOf(
  command: AnyContextCommand,
  context: EditorContext,
  args: readonly unknown[],
): string | null {
  const { labelKey } = command;
  return typeof labelKey === "function" ? labelKey(context, ...args) : labelKey;
}

export function offered(command: AnyContextCommand, context: EditorContext, args: readonly unknown[]): boolean {
  return command.enabled?.(context, ...args) ?? true;
}
