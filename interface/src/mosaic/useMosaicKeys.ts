// The mosaic tool's keys while it is the current tool: its own undo and redo (Escape between
// painting and select mode is the editor's key map). Not while typing, and not for a key that an
// open dialog took.

import { useEffect, useRef } from "react";
import { isTypingTarget } from "../editor/stage/spacePan";

// A slider or a button keeps the focus after a click; the keys still belong to the tool there.
const NOT_TYPED = new Set(["range", "checkbox", "radio", "button", "color"]);
function isTextField(target: EventTarget | null): boolean {
  if (target instanceof HTMLInputElement) return !NOT_TYPED.has(target.type);
  return isTypingTarget(target);
}

export interface MosaicKeyActions {
  undo(): void;
  redo(): void;
}

export function useMosaicKeys(active: boolean, actions: MosaicKeyActions): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || isTextField(event.target)) return;
      if (document.querySelector('[aria-modal="true"]')) return;
      const ctrl = event.ctrlKey || event.metaKey;
      const key = event.key.toLowerCase();
      if (ctrl && key === "z") {
        event.preventDefault();
        if (event.shiftKey) latest.current.redo();
        else latest.current.undo();
      } else if (ctrl && key === "y") {
        event.preventDefault();
        latest.current.redo();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [active]);
}
