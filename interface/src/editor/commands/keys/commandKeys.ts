// The editor's one key handler: the first command whose key test matches the press takes it, and
// runs when its rule allows. While an overlay claims the keys, its own bindings are tried first. A key cannot be seen greyed out, so a locked page answers it with its
// status, as the runner does for every call.

import { useEffect } from "react";
import type { EditorContext } from "../../context/EditorContext";
import type { AnyContextCommand } from "../contextCommand";
import type { FrameCommands } from "../frameCommands";
import type { KeyBinding, KeyChord, KeySituation } from "./keyBinding";
import { keySituation, NO_KEY_PARTICIPANTS, type KeyParticipants } from "./keySituation";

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
  const pass = (live: (binding: KeyBinding<unknown[]>) => boolean): KeyMatch | null => {
    for (const command of commands) {
      const binding = command.keys?.find((candidate) => live(candidate) && candidate.test(press, at));
      if (binding) return { command, binding };
    }
    return null;
  };
  const overlayMatch = at.overlay === null ? null : pass((binding) => binding.overlay === at.overlay);
  return overlayMatch ?? pass((binding) => binding.overlay === undefined);
}

/**
 * Installs the handler on the window while the editor is mounted; it reads the editor's context of
 * the moment at each press (`current`), so the editor's changes do not reinstall it.
 */
export function useCommandKeys(
  current: () => EditorContext,
  commands: FrameCommands,
  participants: KeyParticipants = NO_KEY_PARTICIPANTS,
): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // A key already taken (Escape closing a popover, for one) is not the editor's as well.
      if (event.defaultPrevented) return;
      const context = current();
      const at = keySituation(context, event.target, participants);
      const match = keyCommandFor(commands.list, event, at);
      if (match === null) return;
      const { command, binding } = match;
      if (!binding.keepsDefault) event.preventDefault();
      const args = binding.args(at);
      if (!binding.ignoresEnabled && command.enabled && !command.enabled(context, ...args)) return;
      command.run(context, ...args);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [current, commands, participants]);
}
