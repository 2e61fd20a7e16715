import { useCallback, useEffect, useMemo, useRef, useState } from "react";

export const FLASH_DURATION_MS = 2600;

export interface FlashMessage {
  id: number;
  messageKey: string;
}

export interface FlashController {
  flash: FlashMessage | null;
  show: (messageKey: string) => void;
  dismiss: () => void;
}

/** One flash message at a time: a new one replaces the current one and restarts the timer. */
export function useFlash(duration: number = FLASH_DURATION_MS): FlashController {
  const [flash, setFlash] = useState<FlashMessage | null>(null);
  const counter = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelTimer = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const show = useCallback(
    (messageKey: string) => {
      cancelTimer();
      counter.current += 1;
      setFlash({ id: counter.current, messageKey });
      timer.current = setTimeout(() => {
        timer.current = null;
        setFlash(null);
      }, duration);
    },
    [cancelTimer, duration],
  );

  const dismiss = useCallback(() => {
    cancelTimer();
    setFlash(null);
  }, [cancelTimer]);

  useEffect(() => cancelTimer, [cancelTimer]);

  return useMemo(() => ({ flash, show, dismiss }), [flash, show, dismiss]);
}
