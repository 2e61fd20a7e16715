// The editor without React: the store with every command bound to it. The context member `editor`
// is this plus the state of its render.

import {
  createEditorStore,
  type EditorStore,
  type EditorStoreOptions,
  type EditorStoreState,
} from "../store/editorStore";
import type { CommandArgs } from "./command";
import {
  bindCommands,
  commandEnabled,
  commandNamed,
  runCommand,
  type BoundCommands,
  type CommandName,
  type CommandNamed,
} from "./registry";
import { canMoveLayer } from "./layers/moveLayerOrder";

export interface CommandRunner {
  /** Runs a command by its name, as a key or a menu item does. */
  run<N extends CommandName>(name: N, ...args: CommandArgs<CommandNamed<N>>): ReturnType<BoundCommands[N]>;
  /** Whether a control should offer the call now (the page lock included). */
  isEnabled<N extends CommandName>(name: N, ...args: CommandArgs<CommandNamed<N>>): boolean;
}

export type Editor = EditorStore & BoundCommands & CommandRunner & { canMoveLayer: typeof canMoveLayer };

export function editorOf(store: EditorStore): Editor {
  const runner: CommandRunner = {
    // The name picks the arguments; the runner takes them as they come.
    run: (name, ...args) =>
      (runCommand as (s: EditorStore, c: unknown, ...a: unknown[]) => never)(store, commandNamed(name), ...args),
    isEnabled: (name, ...args) => commandEnabled(store.getState(), name, ...args),
  };
  return { ...store, ...bindCommands(store), ...runner, canMoveLayer };
}

export function createEditor(options: EditorStoreOptions = {}): Editor {
  return editorOf(createEditorStore(options));
}

/** The editor with the state of one moment, as components see it. */
export function editorView(editor: Editor, state: EditorStoreState = editor.getState()): Editor & EditorStoreState {
  return { ...editor, ...state };
}
