// The editor without React: the store with every command of its registry bound to it. The context
// member `editor` is this plus the state of its render, and the editor itself as `store`.

import {
  createEditorStore,
  type EditorStore,
  type EditorStoreOptions,
  type EditorStoreState,
  type EditorStoreView,
} from "../store/editorStore";
import type { AnyCommand, CommandArgs } from "./command";
import {
  bindCommands,
  commandEnabled,
  commandRegistry,
  runCommand,
  type BoundCommands,
  type CommandName,
  type CommandNamed,
  type CommandRegistry,
} from "./registry";

export interface CommandRunner {
  /** Runs a command by its name, as a key or a menu item does. */
  run<N extends CommandName>(name: N, ...args: CommandArgs<CommandNamed<N>>): ReturnType<BoundCommands[N]>;
  /** Whether a control should offer the call now (the page lock included). */
  isEnabled<N extends CommandName>(name: N, ...args: CommandArgs<CommandNamed<N>>): boolean;
}

export type Editor = EditorStore & BoundCommands & CommandRunner;

export interface EditorOptions extends EditorStoreOptions {
  /** The features' document commands, or the registry made of them; the core's own are always there. */
  commands?: CommandRegistry | readonly AnyCommand[];
}

export function editorOf(store: EditorStore, registry: CommandRegistry = commandRegistry()): Editor {
  // The name picks the arguments; the runner takes them as they come.
  const runner = {
    run: (name: string, ...args: unknown[]) => runCommand(store, registry.named(name), ...args),
    isEnabled: (name: string, ...args: unknown[]) => commandEnabled(store.getState(), registry.named(name), ...args),
  } as CommandRunner;
  return { ...store, ...bindCommands(store, registry), ...runner };
}

export function createEditor({ commands = [], ...options }: EditorOptions = {}): Editor {
  const registry = Array.isArray(commands) ? commandRegistry(commands) : (commands as CommandRegistry);
  return editorOf(createEditorStore(options), registry);
}

/**
 * The editor with the state of one moment, as components see it. Its `store` is the editor itself,
 * the same object for the editor's life: callbacks that must act on the state at the moment they
 * run read `store.getState()` rather than the moment's copy.
 */
export function editorView(editor: Editor, state: EditorStoreState = editor.getState()): EditorStoreView {
  return { ...editor, ...state, store: editor };
}
