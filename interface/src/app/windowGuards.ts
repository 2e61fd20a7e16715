import { useEffect } from "react";

/** Keys that would reload the page and lose the open document: F5, and R with Ctrl or Meta. */
export function isReloadKey(event: KeyboardEvent): boolean {
  if (event.key === "F5") return true;
  return (event.key === "r" || event.key === "R") && (event.ctrlKey || event.metaKey);
}

export function blockReloadKeys(event: KeyboardEvent): void {
  if (!isReloadKey(event)) return;
  event.preventDefault();
  event.stopPropagation();
}

const TEXT_FIELDS = 'input, textarea, [contenteditable="true"]';

/** The browser's own menu only where it serves text editing (copy, paste, spelling). */
export function blockBrowserContextMenu(event: MouseEvent): void {
  const target = event.target;
  const element = target instanceof Element ? target : target instanceof Node ? target.parentElement : null;
  if (element?.closest(TEXT_FIELDS)) return;
  event.preventDefault();
}

/** Installs the page-wide guards on the window while the root is mounted. */
export function useWindowGuards(): void {
  useEffect(() => {
    // Capture phase, so the guards run before any handler of the page sees these events.
    window.addEventListener("keydown", blockReloadKeys, true);
    window.addEventListener("contextmenu", blockBrowserContextMenu, true);
    return () => {
      window.removeEventListener("keydown", blockReloadKeys, true);
      window.removeEventListener("contextmenu", blockBrowserContextMenu, true);
    };
  }, []);
}
