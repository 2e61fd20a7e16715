// Space arms panning, but never while the user is typing: there Space must insert a space.

import { useEffect, useEffectEvent, useState } from "react";
import { isTypingTarget } from "../commands/keys/typingTargets";

export function isSpaceKey(event: KeyboardEvent): boolean {
  return event.code === "Space" || event.key === " ";
}

/**
 * The pan-ready flag: true while Space is held outside a text field. `onDisarm` runs when Space is
 * released or the window loses focus, so a running pan ends with it.
 */
export function usePanReady(onDisarm: () => void): boolean {
  const [ready, setReady] = useState(false);
  const disarm = useEffectEvent(onDisarm);

  useEffect(() => {
    const keyDown = (event: KeyboardEvent) => {
      if (!isSpaceKey(event)) return;
      if (isTypingTarget(event.target) || isTypingTarget(document.activeElement)) return;
      // Space would otherwise scroll or press the focused button.
      event.preventDefault();
      setReady(true);
    };
    const release = () => {
      setReady(false);
      disarm();
    };
    const keyUp = (event: KeyboardEvent) => {
      if (isSpaceKey(event)) release();
    };
    window.addEventListener("keydown", keyDown);
    window.addEventListener("keyup", keyUp);
    window.addEventListener("blur", release);
    return () => {
      window.removeEventListener("keydown", keyDown);
      window.removeEventListener("keyup", keyUp);
      window.removeEventListener("blur", release);
    };
  }, []);

  return ready;
}
