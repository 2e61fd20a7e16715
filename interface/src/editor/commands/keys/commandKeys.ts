// The editor's one key handler: the first command whose key test matches the press takes it, and
// runs when its rule allows. A key cannot be seen greyed out, so a locked page answers it with its
// status, as the runner does for every call.

import { useEffect, useRef } from "react";
import type { EditorContext } from "../../context/EditorContext";
import type { AnyContextCommand } from "../contextCommand";
import type { FrameCommands } from "../frameCommands";
import type { KeyBinding, KeyChord, KeySituation } from "./keyBinding";
import { keySituation } from "./keySituation";

export interface KeyMatch {
  command: AnyContextCommand;
  binding: KeyBinding<unknown[]>;
}

/** The command a press stands for, or null when the editor leaves the key alone. */
export function keyCommandFor(
  commands: readonly AnyContextCommand[],
  press: KeyChord,
  at: KeySituation,
): KeyMatch | null {
  for (const command of commands) {
    const binding = command.keys?.find((candidate) => candidate.test(press, at));
    if (binding) return { command, binding };
  }
  return null;
}

/** Installs the handler on the window for the editor's life; it reads the latest context at each press. */
export function useCommandKeys(context: EditorContext, commands: FrameCommands): void {
  const latest = useRef({ context, commands });
  latest.current = { context, commands };
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // A key already taken (Escape closing a popover, for one) is not the editor's as well.
      if (event.defaultPrevented) return;
      const now = latest.current;
      const at = keySituation(now.context, event.target);
      const match = keyCommandFor(now.commands.list, event, at);
      if (match === null) return;
      const { command, binding } = match;
      if (!binding.keepsDefault) event.preventDefault();
      const args = binding.args(at);
      if (!binding.ignoresEnabled && command.enabled && !command.enabled(now.context, ...args)) return;
      command.run(now.context, ...args);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
