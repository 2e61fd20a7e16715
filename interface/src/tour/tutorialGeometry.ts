// Where the spotlight and the step's popover go, in window coordinates.

export interface SpotlightRect {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface ViewportSize {
  width: number;
  height: number;
}

/** Room left around the element inside the spotlight. */
const SPOTLIGHT_PADDING = 8;

/** The popover's size as placement assumes it; the real one may be smaller. */
const POPOVER_WIDTH = 360;
const POPOVER_HEIGHT = 260;
const POPOVER_GAP = 18;
const WINDOW_MARGIN = 16;

const clamp = (value: number, low: number, high: number) => Math.max(low, Math.min(value, high));

/** The element's rectangle grown on every side and kept inside the window. */
export function spotlightRect(element: SpotlightRect, viewport: ViewportSize): SpotlightRect {
  return {
    left: clamp(element.left - SPOTLIGHT_PADDING, 0, viewport.width),
    top: clamp(element.top - SPOTLIGHT_PADDING, 0, viewport.height),
    right: clamp(element.right + SPOTLIGHT_PADDING, 0, viewport.width),
    bottom: clamp(element.bottom + SPOTLIGHT_PADDING, 0, viewport.height),
  };
}

/**
 * The popover's top left corner beside the spotlight: right of it, else left, below, above, else in
 * the bottom right corner; always kept off the window's edges (the left and top edges win in a
 * window too small for it).
 */
export function tutorialPopoverPosition(rect: SpotlightRect, viewport: ViewportSize): { left: number; top: number } {
  const { width, height } = viewport;
  const centreX = (rect.left + rect.right) / 2;
  let left: number;
  let top: number;
  if (rect.right + POPOVER_GAP + POPOVER_WIDTH <= width - WINDOW_MARGIN) {
    left = rect.right + POPOVER_GAP;
    top = rect.top;
  } else if (rect.left - POPOVER_GAP - POPOVER_WIDTH >= WINDOW_MARGIN) {
    left = rect.left - POPOVER_GAP - POPOVER_WIDTH;
    top = rect.top;
  } else if (rect.bottom + POPOVER_GAP + POPOVER_HEIGHT <= height - WINDOW_MARGIN) {
    left = centreX - POPOVER_WIDTH / 2;
    top = rect.bottom + POPOVER_GAP;
  } else if (rect.top - POPOVER_GAP - POPOVER_HEIGHT >= WINDOW_MARGIN) {
    left = centreX - POPOVER_WIDTH / 2;
    top = rect.top - POPOVER_GAP - POPOVER_HEIGHT;
  } else {
    left = width - POPOVER_WIDTH - WINDOW_MARGIN;
    top = height - POPOVER_HEIGHT - WINDOW_MARGIN;
  }
  return {
    left: clamp(left, WINDOW_MARGIN, width - POPOVER_WIDTH - WINDOW_MARGIN),
    top: clamp(top, WINDOW_MARGIN, height - POPOVER_HEIGHT - WINDOW_MARGIN),
  };
}
