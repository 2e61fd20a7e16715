// In automation mode (the program started with --automation for WebDriver) the page publishes the
// editor context as `window.__brindleworkEditor`, so that end-to-end tests read and drive the
// editor without knowing how React keeps it. A normal start publishes nothing.

import { useEffect } from "react";
import type { EditorContext } from "./EditorContext";

declare global {
  interface Window {
    __brindleworkEditor?: EditorContext;
  }
}

export function inAutomationMode(): boolean {
  return window.__brindlework?.automation === true;
}

/** Keeps the handle on the context of the latest render while the editor is mounted. */
export function useTestHandle(context: EditorContext): void {
  useEffect(() => {
    if (inAutomationMode()) window.__brindleworkEditor = context;
  }, [context]);
  useEffect(
    () => () => {
      if (inAutomationMode()) delete window.__brindleworkEditor;
    },
    [],
  );
}
