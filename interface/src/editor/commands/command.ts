// What an editor command is. Every user operation of the editor is one command: buttons, panels,
// menus and keys run it through the registry by its name (`editor.run(name, ...args)`, or the
// bound `editor.<name>(...args)`), and ask `editor.isEnabled(name, ...args)` whether to offer it.
// Operations on the editor's controllers rather than the document (saving through the session,
// the dialogs, the panel editor) are frame commands (`contextCommand.ts`); menus
// (`menus/menuLayout.ts`) and keys reach both kinds by name alike.
//
// Adding a command: write one module beside its kind (the core's own `project/`, `selection/`,
// `history/`, or the feature's own folder) that exports `defineCommand({ name, labelKey, history,
// editsPage?, enabled?, run })`, and list it in the feature's `documentCommands`; the runner is
// built from the features' lists when the editor is assembled, and the application's list gives
// the names and arguments their types (`RegisteredCommands`), so `editor.run(name, ...)` and the
// bound `editor.<name>(...)` are checked against the command itself.
// `run(store, ...args)` changes the document only through the store's facilities (`updatePage`,
// `setLayers`, `updateAssets`, `replacePage`, `setProject`, `recordStep`, `setSelection`) and
// reports through `reportStatus` / `reportPageStatus`. `history` says how its changes enter the
// undo history: "step" (all of them one step), "gesture" (folded into the open gesture until `endGesture`) or
// "none"; the runner holds the store to it, so `run` never decides this itself (an asynchronous
// command is held to it until its first await; what it changes later is recorded as `updatePage`
// records any change). `editsPage` names the page the call would change: when that page is locked
// the runner refuses the call with "editor.status.pageLocked" and `run` never starts, so no command
// checks the lock on its own; leave it out for commands that any lock lets through (page locks,
// selection, project settings). The store's `updatePage` still refuses a locked page for the
// changes that reach it outside a command.
// `enabled` tells a button or menu item whether to offer the command; a command run anyway still
// explains itself (the page limit, for instance). `labelKey` is the translation key of its button
// or menu text (a function of the arguments where it depends on them), null where nothing names it.
// `keys` are its key bindings: a test on the press and the arguments it runs with (`keys/`); the
// editor's one key handler runs the first command whose test matches, when its rule allows it.
// Each command's test sits beside it; the application's `documentCommands.test.ts` checks the lock
// rule and the history mode of every command it is built with, so a new command joins its tables.

import type { EditorStore, EditorStoreState, HistoryMode } from "../store/editorStore";
import type { Page } from "../../document/schema";
import type { KeyBinding } from "./keys/keyBinding";

export type { HistoryMode };

export interface EditorCommand<Name extends string = string, Args extends unknown[] = never[], Result = unknown> {
  readonly name: Name;
  readonly labelKey: string | null | ((...args: Args) => string);
  readonly history: HistoryMode;
  /** The page this call would change; a locked one refuses it. Undefined when the call names no page there is. */
  readonly editsPage?: (state: EditorStoreState, ...args: Args) => Page | undefined;
  /** Whether a control should offer the call; the lock rule is added by the registry. */
  readonly enabled?: (state: EditorStoreState, ...args: Args) => boolean;
  /** The keys that run it, each with the arguments it passes. */
  readonly keys?: readonly KeyBinding<Args>[];
  readonly run: (store: EditorStore, ...args: Args) => Result;
}

// `any` in the argument position: a list of commands with different arguments must fit one type.
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- `unknown[]` would not accept narrower argument lists
export type AnyCommand = EditorCommand<string, any[], unknown>;

export type CommandArgs<C> = C extends { run: (store: EditorStore, ...args: infer Args) => unknown } ? Args : never;
export type CommandResult<C> = C extends { run: (store: EditorStore, ...args: never[]) => infer Result }
  ? Result
  : never;

/**
 * The document commands of the features the application is built with, by name. Empty here: the
 * application fills it in from its list of features (TypeScript's interface merging), so the core
 * names no feature's command and every call by name is still checked.
 */
// eslint-disable-next-line @typescript-eslint/no-empty-object-type -- filled in by declaration merging
export interface RegisteredCommands {}

/** The commands of a list, keyed by their names: what `RegisteredCommands` is filled in with. */
export type CommandsByName<C extends AnyCommand> = { [Command in C as Command["name"]]: Command };

/** Defines a command, keeping its name, arguments and result in its type. */
export function defineCommand<Name extends string, Args extends unknown[], Result>(
  command: EditorCommand<Name, Args, Result>,
): EditorCommand<Name, Args, Result> {
  return command;
}
