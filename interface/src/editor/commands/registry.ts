// The runner every call of a document command goes through, built from the commands the editor is
// assembled with: the core's own below and those its features bring. The runner holds the rules
// that are the same for every command: a call that would change a locked page is refused here,
// once, and the command's changes enter the history the way its mode says.

import type { EditorStore, EditorStoreState } from "../store/editorStore";
import { STATUS } from "../store/statusKeys";
import type { AnyCommand, CommandArgs, CommandResult, RegisteredCommands } from "./command";
import { redo, undo } from "./history/undoRedo";
import { setHasBackCover, setHasCover } from "./project/coverFlags";
import { setExportFormat } from "./project/setExportFormat";
import { setReadingDirection } from "./project/setReadingDirection";
import { selectLayer } from "./selection/selectLayer";
import { setSelectedId } from "./selection/setSelectedId";
import { toggleSelectedLayer } from "./selection/toggleSelectedLayer";

/** The commands of every editor, whatever features it is built with. */
export const CORE_COMMANDS = [
  // selection
  setSelectedId,
  toggleSelectedLayer,
  selectLayer,
  // the project's settings
  setReadingDirection,
  setHasCover,
  setHasBackCover,
  setExportFormat,
] as const;

/** Last in the list, so that a feature's key is tried before undo's and redo's. */
const HISTORY_COMMANDS = [undo, redo] as const;

export type RegisteredCommand =
  (typeof CORE_COMMANDS)[number] | (typeof HISTORY_COMMANDS)[number] | RegisteredCommands[keyof RegisteredCommands];
export type CommandName = RegisteredCommand["name"];
export type CommandNamed<N extends CommandName> = Extract<RegisteredCommand, { name: N }>;

/** Every command as a function of its arguments, by name: the operations of the context member `editor`. */
export type BoundCommands = {
  [C in RegisteredCommand as C["name"]]: (...args: CommandArgs<C>) => CommandResult<C>;
};

export interface CommandRegistry {
  /** The core's commands, the features' in the order given, then undo and redo: the order keys are tried in. */
  readonly list: readonly AnyCommand[];
  /** The command of that name; an unknown name throws, as it is a wiring mistake. */
  named(name: string): AnyCommand;
}

/** The runner's commands: the core's and `commands`. One name given twice is a wiring mistake, said at start. */
export function commandRegistry(commands: readonly AnyCommand[] = []): CommandRegistry {
  const list: readonly AnyCommand[] = [...CORE_COMMANDS, ...commands, ...HISTORY_COMMANDS];
  const byName = new Map<string, AnyCommand>();
  for (const command of list) {
    if (byName.has(command.name)) throw new Error(`two editor commands are named ${command.name}`);
    byName.set(command.name, command);
  }
  return {
    list,
    named(name) {
      const command = byName.get(name);
      if (!command) throw new Error(`unknown editor command: ${name}`);
      return command;
    },
  };
}

/** Whether a locked page stops the call. */
function refusedByLock(command: AnyCommand, state: EditorStoreState, args: readonly unknown[]): boolean {
  return command.editsPage?.(state, ...args)?.locked === true;
}

/**
 * Runs a command on the store. A call refused by a page lock stores "editor.status.pageLocked",
 * changes nothing and answers undefined.
 */
export function runCommand<C extends AnyCommand>(
  store: EditorStore,
  command: C,
  ...args: CommandArgs<C>
): CommandResult<C> {
  if (refusedByLock(command, store.getState(), args)) {
    store.reportStatus(STATUS.pageLocked);
    return undefined as CommandResult<C>;
  }
  return store.withHistoryMode(command.history, () => command.run(store, ...args)) as CommandResult<C>;
}

/** Whether a button or menu item should offer the call now. */
export function commandEnabled<C extends AnyCommand>(
  state: EditorStoreState,
  command: C,
  ...args: CommandArgs<C>
): boolean {
  if (refusedByLock(command, state, args)) return false;
  return command.enabled?.(state, ...args) ?? true;
}

/** The translation key of the call's button or menu text; null where nothing names the command. */
export function commandLabelKey<C extends AnyCommand>(command: C, ...args: CommandArgs<C>): string | null {
  const { labelKey } = command;
  return typeof labelKey === "function" ? labelKey(...args) : labelKey;
}

/** Binds every command of the registry to one store; the functions keep their identity for the store's life. */
export function bindCommands(store: EditorStore, registry: CommandRegistry): BoundCommands {
  const bound: Record<string, (...args: unknown[]) => unknown> = {};
  for (const command of registry.list) {
    bound[command.name] = (...args: unknown[]) => runCommand(store, command, ...args);
  }
  return bound as BoundCommands;
}
