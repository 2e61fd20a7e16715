import { useEffect, useRef } from "react";
import { listenDragDrop, type DragDropEvent } from "./plugins";

/**
 * Hears the window's file drops for as long as the component is mounted. The latest `handle` is
 * called, so it may change at every render without listening anew.
 */
export function useDragDropEvents(handle: (event: DragDropEvent) => void): void {
  const latest = useRef(handle);
  latest.current = handle;
  useEffect(() => {
    let unlisten: (() => void) | null = null;
    let ended = false;
    try {
      listenDragDrop((event) => latest.current(event)).then(
        (stop) => {
          if (ended) stop();
          else unlisten = stop;
        },
        () => {},
      );
    } catch {
      // Without the host's event service there are no window drops to hear.
    }
    return () => {
      ended = true;
      unlisten?.();
    };
  }, []);
}
