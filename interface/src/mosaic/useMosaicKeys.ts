// The mosaic tool's keys while it is the current tool: its own undo and redo, and Escape between
// painting and select mode. Not while typing, and not for a key that an open dialog took.

import { useEffect, useRef } from "react";
import { isTypingTarget } from "../editor/stage/spacePan";

export interface MosaicKeyActions {
  undo(): void;
  redo(): void;
  toggleSelectMode(): void;
}

export function useMosaicKeys(active: boolean, actions: MosaicKeyActions): void {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || isTypingTarget(event.target)) return;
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
      } else if (!ctrl && event.key === "Escape") {
        event.preventDefault();
        latest.current.toggleSelectMode();
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [active]);
}
