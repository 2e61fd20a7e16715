// The rules of the spread preview that do not depend on the screen: which pages stand together,
// how large they are drawn, which page is rendered next, and how drags, taps, keys and the wheel
// turn the pages.

import type { Size } from "../document/paper";

export type ReaderLayout = "paged" | "scroll";
export type ReadingDirection = "rtl" | "ltr";
/** A turn: +1 towards later pages, -1 towards earlier ones, 0 none. */
export type Turn = -1 | 0 | 1;

/** Pages shown together, in the order they stand from left to right. */
export type ReaderUnit<T> = readonly T[];

export interface CoverFlags {
  hasCover: boolean;
  hasBackCover: boolean;
}

/**
 * The spreads of the paged layout: the cover alone, the back cover alone when pages remain after the
 * cover, the pages between in pairs; right-to-left pairs put the earlier page on the right.
 */
export function spreadUnits<T>(
  pages: readonly T[],
  direction: ReadingDirection,
  { hasCover, hasBackCover }: CoverFlags,
): ReaderUnit<T>[] {
  const units: ReaderUnit<T>[] = [];
  let start = 0;
  let end = pages.length;
  if (hasCover && pages.length > 0) {
    units.push([pages[0]]);
    start = 1;
  }
  const backCover = hasBackCover && end > start;
  if (backCover) end -= 1;
  for (let i = start; i < end; i += 2) {
    const pair = pages.slice(i, Math.min(i + 2, end));
    units.push(direction === "rtl" ? [...pair].reverse() : pair);
  }
  if (backCover) units.push([pages[pages.length - 1]]);
  return units;
}

export function readerUnits<T>(
  pages: readonly T[],
  layout: ReaderLayout,
  direction: ReadingDirection,
  covers: CoverFlags,
): ReaderUnit<T>[] {
  return layout === "scroll" ? pages.map((page) => [page]) : spreadUnits(pages, direction, covers);
}

/** The index of the unit that holds the page; 0 when none does. */
export function unitIndexOf<T>(units: readonly ReaderUnit<T>[], page: T): number {
  const index = units.findIndex((unit) => unit.includes(page));
  return index < 0 ? 0 : index;
}

export const MAX_PAGE_SIZE = 1400;

/** The longer side every page of the unit is drawn at, so that the unit fills the box. */
export function unitPageSize(pages: readonly Size[], box: Size): number {
  if (pages.length === 0) return 0;
  let widthShares = 0;
  let heightShare = 0;
  for (const { width, height } of pages) {
    const longer = Math.max(width, height);
    widthShares += width / longer;
    heightShare = Math.max(heightShare, height / longer);
  }
  return Math.max(1, Math.min(MAX_PAGE_SIZE, Math.floor(Math.min(box.width / widthShares, box.height / heightShare))));
}

/** Pages kept rendered on each side of the focus. */
export const PREVIEW_REACH = 12;

/** The nearest page to the focus that is neither rendered nor failed: distance 0, then +1, -1, +2, -2 ... */
export function nextPageToRender(
  pageIds: readonly string[],
  focusIndex: number,
  done: (pageId: string) => boolean,
): string | null {
  for (let distance = 0; distance <= PREVIEW_REACH; distance++) {
    for (const index of distance === 0 ? [focusIndex] : [focusIndex + distance, focusIndex - distance]) {
      const id = pageIds[index];
      if (id !== undefined && !done(id)) return id;
    }
  }
  return null;
}

/** Rendered pages no longer in the list or farther than the reach from the focus. */
export function pagesToEvict(pageIds: readonly string[], focusIndex: number, rendered: Iterable<string>): string[] {
  const evicted: string[] = [];
  for (const id of rendered) {
    const index = pageIds.indexOf(id);
    if (index < 0 || Math.abs(index - focusIndex) > PREVIEW_REACH) evicted.push(id);
  }
  return evicted;
}

export const TURN_LOCKOUT_MS = 300;
export const SCROLL_WHEEL_LOCKOUT_MS = 450;
export const TAP_DISTANCE = 6;
export const SWIPE_DISTANCE = 80;
export const WHEEL_DISTANCE = 40;
const TAP_ZONE = 0.3;

/** The turn a paged swipe of `dx` pixels makes. */
export function swipeTurn(dx: number, direction: ReadingDirection): Turn {
  if (Math.abs(dx) < SWIPE_DISTANCE) return 0;
  const towardsLeft = dx < 0;
  return (direction === "ltr") === towardsLeft ? 1 : -1;
}

/** The turn a tap makes, at fractions of the body's width and height. */
export function tapTurn(fx: number, fy: number, layout: ReaderLayout, direction: ReadingDirection): Turn {
  if (layout === "scroll") return fy < TAP_ZONE ? -1 : fy > 1 - TAP_ZONE ? 1 : 0;
  const forwardOnRight = direction === "ltr";
  if (fx < TAP_ZONE) return forwardOnRight ? -1 : 1;
  if (fx > 1 - TAP_ZONE) return forwardOnRight ? 1 : -1;
  return 0;
}

/** The turn of an arrow key, or null for a key that turns nothing. */
export function arrowTurn(key: string, layout: ReaderLayout, direction: ReadingDirection): Turn | null {
  if (layout === "scroll") return key === "ArrowDown" ? 1 : key === "ArrowUp" ? -1 : null;
  if (key === "ArrowLeft") return direction === "rtl" ? 1 : -1;
  if (key === "ArrowRight") return direction === "rtl" ? -1 : 1;
  return null;
}

export interface WheelInput {
  deltaX: number;
  deltaY: number;
  deltaMode: number;
  ctrlKey: boolean;
  timeStamp: number;
}

/** Adds wheel events up until they amount to a turn, with a lockout after each turn. */
export class WheelTurner {
  private x = 0;
  private y = 0;
  private lockedUntil = -Infinity;

  constructor(
    private readonly layout: ReaderLayout,
    private readonly direction: ReadingDirection,
  ) {}

  /** `pageHeight` is the body's inner height, the size of a page-mode delta. */
  wheel(event: WheelInput, pageHeight: number): Turn {
    if (event.ctrlKey || event.timeStamp < this.lockedUntil) return 0;
    const unit = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? pageHeight : 1;
    const dx = event.deltaX * unit;
    const dy = event.deltaY * unit;
    if (Math.sign(dx) !== Math.sign(this.x)) this.x = 0;
    if (Math.sign(dy) !== Math.sign(this.y)) this.y = 0;
    this.x += dx;
    this.y += dy;
    let turn: Turn = 0;
    if (this.layout === "scroll" || Math.abs(this.x) <= Math.abs(this.y)) {
      if (Math.abs(this.y) >= WHEEL_DISTANCE) turn = this.y > 0 ? 1 : -1;
    } else if (Math.abs(this.x) >= WHEEL_DISTANCE) {
      const right = this.x > 0;
      turn = (this.direction === "ltr") === right ? 1 : -1;
    }
    if (turn !== 0) {
      this.x = 0;
      this.y = 0;
      this.lockedUntil = event.timeStamp + (this.layout === "scroll" ? SCROLL_WHEEL_LOCKOUT_MS : TURN_LOCKOUT_MS);
    }
    return turn;
  }
}
