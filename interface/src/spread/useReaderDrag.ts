// Pointer drags and taps on the reader's body: a paged swipe turns by its horizontal distance, a
// scroll drag moves the column and settles on the nearest slot, a tap turns by its zone.

import { useCallback, useRef, useState, type PointerEvent, type RefObject } from "react";
import { TAP_DISTANCE, swipeTurn, tapTurn, type ReaderLayout, type ReadingDirection, type Turn } from "./readerRules";

interface Tracked {
  pointerId: number;
  x: number;
  y: number;
  scrollTop: number;
}

export interface ReaderDrag {
  grabbing: boolean;
  /** The horizontal distance of a paged drag, 0 otherwise. */
  offset: number;
  held: boolean;
  onPointerDown: (event: PointerEvent<HTMLElement>) => void;
  onPointerMove: (event: PointerEvent<HTMLElement>) => void;
  onPointerUp: (event: PointerEvent<HTMLElement>) => void;
  onPointerCancel: (event: PointerEvent<HTMLElement>) => void;
}

export interface ReaderDragInputs {
  bodyRef: RefObject<HTMLElement | null>;
  layout: ReaderLayout;
  direction: ReadingDirection;
  turn: (turn: Turn) => void;
  /** The scroll layout: settle on the slot nearest the scroll position. */
  settle: () => void;
}

export function useReaderDrag({ bodyRef, layout, direction, turn, settle }: ReaderDragInputs): ReaderDrag {
  const tracked = useRef<Tracked | null>(null);
  const [grabbing, setGrabbing] = useState(false);
  const [offset, setOffset] = useState(0);

  const onPointerDown = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      if (event.button !== 0 || tracked.current) return;
      if ((event.target as Element).closest("button, input, a")) return;
      const body = bodyRef.current;
      tracked.current = {
        pointerId: event.pointerId,
        x: event.clientX,
        y: event.clientY,
        scrollTop: body?.scrollTop ?? 0,
      };
      try {
        event.currentTarget.setPointerCapture(event.pointerId);
      } catch {
        // The drag still works while the pointer stays over the body.
      }
      setGrabbing(true);
      setOffset(0);
    },
    [bodyRef],
  );

  const onPointerMove = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      const drag = tracked.current;
      if (!drag || drag.pointerId !== event.pointerId) return;
      if (layout === "scroll") {
        const body = bodyRef.current;
        if (body) body.scrollTop = drag.scrollTop - (event.clientY - drag.y);
      } else setOffset(event.clientX - drag.x);
    },
    [bodyRef, layout],
  );

  const end = useCallback(
    (event: PointerEvent<HTMLElement>, released: boolean) => {
      const drag = tracked.current;
      if (!drag || drag.pointerId !== event.pointerId) return;
      tracked.current = null;
      setGrabbing(false);
      if (!released) {
        setOffset(0);
        return;
      }
      const dx = event.clientX - drag.x;
      const dy = event.clientY - drag.y;
      const tap = Math.hypot(dx, dy) < TAP_DISTANCE;
      if (layout === "paged") {
        setOffset(0);
        const swiped = swipeTurn(dx, direction);
        if (swiped !== 0) turn(swiped);
      } else if (!tap) settle();
      if (!tap) return;
      const rect = bodyRef.current?.getBoundingClientRect();
      if (!rect || rect.width === 0 || rect.height === 0) return;
      const zone = tapTurn(
        (event.clientX - rect.left) / rect.width,
        (event.clientY - rect.top) / rect.height,
        layout,
        direction,
      );
      if (zone !== 0) turn(zone);
    },
    [bodyRef, layout, direction, turn, settle],
  );

  return {
    grabbing,
    offset,
    held: grabbing,
    onPointerDown,
    onPointerMove,
    onPointerUp: useCallback((event: PointerEvent<HTMLElement>) => end(event, true), [end]),
    onPointerCancel: useCallback((event: PointerEvent<HTMLElement>) => end(event, false), [end]),
  };
}
