import { useCallback, useEffect, useMemo, useRef, useState } from "react";

export const FLASH_DURATION_MS = 2600;

export interface FlashMessage {
  id: number;
  messageKey: string;
}

export interface FlashController {
  flash: FlashMessage | null;
  /** Shows the message at once, in place of the current one, and restarts the timer. */
  show: (messageKey: string) => void;
  /**
   * Queues a notice that must be seen: notices show one after another, each for the whole duration
   * (or until dismissed). A message shown meanwhile interrupts the notice on screen, which shows
   * again after it.
   */
  announce: (messageKey: string) => void;
  /** Hides the message on screen; the next queued notice, if any, follows. */
  dismiss: () => void;
}

interface Showing {
  messageKey: string;
  announced: boolean;
}

/** One flash message at a time: `show` replaces the current one, `announce` waits its turn. */
export function useFlash(duration: number = FLASH_DURATION_MS): FlashController {
  const [flash, setFlash] = useState<FlashMessage | null>(null);
  const counter = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const showing = useRef<Showing | null>(null);
  const waiting = useRef<string[]>([]);
  // A message asked for after the editor has gone (an action ending late) starts no timer.
  const mounted = useRef(true);

  const cancelTimer = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  // Showing a message and moving on to the next queued one call each other, so they are made together.
  const { display, next } = useMemo(() => {
    const display = (messageKey: string, announced: boolean) => {
      cancelTimer();
      counter.current += 1;
      showing.current = { messageKey, announced };
      setFlash({ id: counter.current, messageKey });
      if (!mounted.current) return;
      timer.current = setTimeout(() => {
        timer.current = null;
        next();
      }, duration);
    };
    const next = () => {
      const following = waiting.current.shift();
      if (following === undefined) {
        showing.current = null;
        setFlash(null);
      } else {
        display(following, true);
      }
    };
    return { display, next };
  }, [cancelTimer, duration]);

  const show = useCallback(
    (messageKey: string) => {
      if (showing.current?.announced) waiting.current.unshift(showing.current.messageKey);
      display(messageKey, false);
    },
    [display],
  );

  const announce = useCallback(
    (messageKey: string) => {
      if (showing.current === null) display(messageKey, true);
      else waiting.current.push(messageKey);
    },
    [display],
  );

  const dismiss = useCallback(() => {
    cancelTimer();
    next();
  }, [cancelTimer, next]);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      cancelTimer();
    };
  }, [cancelTimer]);

  return useMemo(() => ({ flash, show, announce, dismiss }), [flash, show, announce, dismiss]);
}
