import { useEffect, useRef, useState, type RefObject } from "react";

export const LOADING_SHOW_DELAY_MS = 120;
export const LOADING_MIN_VISIBLE_MS = 320;

export interface LoadingInputs {
  opening: boolean;
  pageId: string | null;
  pending: boolean;
}

/**
 * Whether the loading overlay shows. Work that ends within the show delay never shows it, so quick
 * operations and page switches do not flicker; once shown it stays for the minimum time.
 */
export function useLoadingVisibility({ opening, pageId, pending }: LoadingInputs): boolean {
  const { switching, switchInProgress } = usePageSwitch(pageId);
  const busy = opening || pending || switching;
  const working = useRef(false);
  working.current = opening || pending;
  const [visible, setVisible] = useState(false);
  const shownAt = useRef(0);

  useEffect(() => {
    if (busy && !visible) {
      const timer = setTimeout(() => {
        // On a busy main thread the switch's end and this timer fire back to back, before the
        // render that would cancel this one: the switch is over and must not cover the window.
        if (!working.current && !switchInProgress.current) return;
        shownAt.current = Date.now();
        setVisible(true);
      }, LOADING_SHOW_DELAY_MS);
      return () => clearTimeout(timer);
    }
    if (!busy && visible) {
      const shownFor = Date.now() - shownAt.current;
      const timer = setTimeout(() => setVisible(false), Math.max(0, LOADING_MIN_VISIBLE_MS - shownFor));
      // Work that starts again before the hide keeps the overlay up.
      return () => clearTimeout(timer);
    }
    return undefined;
  }, [busy, visible, switchInProgress]);

  return visible;
}

/**
 * True from a change of the active page until the next timer tick, the time its content takes to
 * mount; `switchInProgress` says so at once, before the render that `switching` waits for.
 */
function usePageSwitch(pageId: string | null): { switching: boolean; switchInProgress: RefObject<boolean> } {
  const previous = useRef(pageId);
  const switchInProgress = useRef(false);
  const [switching, setSwitching] = useState(false);

  useEffect(() => {
    if (previous.current === pageId) return undefined;
    previous.current = pageId;
    switchInProgress.current = true;
    setSwitching(true);
    const timer = setTimeout(() => {
      switchInProgress.current = false;
      setSwitching(false);
    }, 0);
    return () => clearTimeout(timer);
  }, [pageId]);

  return { switching, switchInProgress };
}
