// The mouse wheel over the reader's body turns the pages once its motion amounts to a turn.

import { useEffect, useRef, type RefObject } from "react";
import { WheelTurner, type ReaderLayout, type ReadingDirection, type Turn } from "./readerRules";

export function useWheelTurn(
  bodyRef: RefObject<HTMLElement | null>,
  layout: ReaderLayout,
  direction: ReadingDirection,
  turn: (turn: Turn) => void,
): void {
  const latest = useRef(turn);
  latest.current = turn;
  useEffect(() => {
    const body = bodyRef.current;
    if (!body) return;
    // A new layout or direction starts with nothing added up and no lockout.
    const turner = new WheelTurner(layout, direction);
    const onWheel = (event: WheelEvent) => {
      // Not passive: the web view must not scroll or zoom under the reader.
      event.preventDefault();
      const result = turner.wheel(event, body.clientHeight);
      if (result !== 0) latest.current(result);
    };
    body.addEventListener("wheel", onWheel, { passive: false });
    return () => body.removeEventListener("wheel", onWheel);
  }, [bodyRef, layout, direction]);
}
