// The stacking moves of the layers list, in the order of their buttons; each button's text is its
// command's.

import type { LayerMove } from "./commands/moveLayerOrder";

export interface LayerMoveEntry {
  move: LayerMove;
  /** Classes of the icon: two icons serve all four moves, the modifier turning them over. */
  iconClass: string;
}

export const LAYER_MOVES: readonly LayerMoveEntry[] = [
  { move: "front", iconClass: "tvk-icon-layer-front" },
  { move: "forward", iconClass: "tvk-icon-page-chevron is-up" },
  { move: "backward", iconClass: "tvk-icon-page-chevron" },
  { move: "back", iconClass: "tvk-icon-layer-front is-down" },
];

/** The list shows the top of the stack first: display position d is stacking index n - 1 - d. */
export function stackIndexOfDisplay(displayIndex: number, count: number): number {
  return count - 1 - displayIndex;
}
