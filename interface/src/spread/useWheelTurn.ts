// The mouse wheel over the reader's body turns the pages once its motion amounts to a turn.

import { useEffect, useEffectEvent, type RefObject } from "react";
import { WheelTurner, type ReaderLayout, type ReadingDirection, type Turn } from "./readerRules";

export function useWheelTurn(
  bodyRef: RefObject<HTMLElement | null>,
  layout: ReaderLayout,
  direction: ReadingDirection,
  turn: (turn: Turn) => void,
): void {
  // The turn of the moment of the wheel: the turner keeps what it added up across turns.
  const onTurn = useEffectEvent(turn);
  useEffect(() => {
    const body = bodyRef.current;
    if (!body) return;
    // A new layout or direction starts with nothing added up and no lockout.
    const turner = new WheelTurner(layout, direction);
    const onWheel = (event: WheelEvent) => {
      // Not passive: the web view must not scroll or zoom under the reader.
      event.preventDefault();
      const result = turner.wheel(event, body.clientHeight);
      if (result !== 0) onTurn(result);
    };
    body.addEventListener("wheel", onWheel, { passive: false });
    return () => body.removeEventListener("wheel", onWheel);
  }, [bodyRef, layout, direction]);
}
