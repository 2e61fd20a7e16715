// Which page cards are drawn: those in and near the part of the tool column in view, plus the card
// being dragged and the one holding the focus, which must outlive being scrolled away. A project has
// up to 200 pages, and drawing a card for each was most of the time the manager took to come up.

import { defaultRangeExtractor, useVirtualizer, type Range } from "@tanstack/react-virtual";
import { useLayoutEffect, useRef, useState, type RefObject } from "react";

export const PAGE_CARD_HEIGHT_PX = 135;
export const PAGE_CARD_GAP_PX = 6;
// A card or so past either edge, so that Tab and the arrow keys always find the next card drawn.
const OVERSCAN_CARDS = 3;
// Until the column has been measured: a tall window's worth.
const ASSUMED_VIEWPORT = { width: 320, height: 1000 };

/** The nearest ancestor that scrolls up and down; the element itself where none does. */
export function scrollParentOf(element: HTMLElement): HTMLElement {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === "auto" || overflowY === "scroll" || overflowY === "overlay") return node;
  }
  return element;
}

/** The drawn range with the kept positions added, in list order. */
export function withKept(range: readonly number[], kept: readonly number[]): number[] {
  const extra = kept.filter((index) => index >= 0 && !range.includes(index));
  return extra.length === 0 ? [...range] : [...range, ...extra].sort((a, b) => a - b);
}

export interface PageListWindow {
  listRef: RefObject<HTMLOListElement | null>;
  /** The cards to draw: their position in the list and their top within it. */
  cards: { index: number; top: number }[];
  /** The list's full height, as if every card were drawn. */
  height: number;
}

/**
 * The window of `ids` to draw in the list held by `listRef`, scrolled by its nearest scrolling
 * ancestor. `keptIds` are drawn wherever they are; the active page is scrolled into view whenever it
 * changes, and when the list first appears.
 */
export function usePageListWindow(
  ids: readonly string[],
  activeId: string,
  keptIds: readonly (string | null)[],
): PageListWindow {
  const listRef = useRef<HTMLOListElement>(null);
  const scroller = useRef<HTMLElement | null>(null);
  // Where the list starts in the scrolled column, below the switches and the first add button;
  // null until it has been measured.
  const [scrollMargin, setScrollMargin] = useState<number | null>(null);
  const margin = scrollMargin ?? 0;
  const kept = keptIds.map((id) => (id === null ? -1 : ids.indexOf(id)));

  const virtualizer = useVirtualizer<HTMLElement, HTMLLIElement>({
    count: ids.length,
    getScrollElement: () => {
      const list = listRef.current;
      if (list && !scroller.current) scroller.current = scrollParentOf(list);
      return scroller.current;
    },
    estimateSize: () => PAGE_CARD_HEIGHT_PX,
    gap: PAGE_CARD_GAP_PX,
    overscan: OVERSCAN_CARDS,
    initialRect: ASSUMED_VIEWPORT,
    scrollMargin: margin,
    getItemKey: (index) => ids[index],
    rangeExtractor: (range: Range) => withKept(defaultRangeExtractor(range), kept),
  });

  // Measured again whenever the column or the manager changes size (a narrower window wraps the
  // switches' captions).
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const column = scrollParentOf(list);
    const measure = () => {
      // A list that is not laid out (hidden, or in a document without layout) cannot be measured.
      if (list.getClientRects().length === 0) return;
      const top = list.getBoundingClientRect().top - column.getBoundingClientRect().top;
      setScrollMargin(column === list ? 0 : Math.round(top - column.clientTop + column.scrollTop));
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(column);
    if (list.parentElement) observer.observe(list.parentElement);
    return () => observer.disconnect();
  }, []);

  // Only a change of the active page scrolls, never an edit of the pages while the user looks elsewhere.
  const shownActive = useRef<string | null>(null);
  useLayoutEffect(() => {
    if (scrollMargin === null || shownActive.current === activeId) return;
    shownActive.current = activeId;
    const index = ids.indexOf(activeId);
    if (index >= 0) virtualizer.scrollToIndex(index);
  }, [activeId, ids, scrollMargin, virtualizer]);

  return {
    listRef,
    cards: virtualizer.getVirtualItems().map((item) => ({ index: item.index, top: item.start - margin })),
    height: virtualizer.getTotalSize(),
  };
}
