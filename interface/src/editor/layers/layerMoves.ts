// The stacking moves of the layers list, in the order of their buttons.

import type { LayerMove } from "../commands/layers/moveLayerOrder";

export interface LayerMoveEntry {
  move: LayerMove;
  /** Title and accessible name of the button. */
  labelKey: string;
  /** Classes of the icon: two icons serve all four moves, the modifier turning them over. */
  iconClass: string;
}

export const LAYER_MOVES: readonly LayerMoveEntry[] = [
  { move: "front", labelKey: "editor.layers.toFront", iconClass: "tvk-icon-layer-front" },
  { move: "forward", labelKey: "editor.layers.forward", iconClass: "tvk-icon-page-chevron is-up" },
  { move: "backward", labelKey: "editor.layers.backward", iconClass: "tvk-icon-page-chevron" },
  { move: "back", labelKey: "editor.layers.toBack", iconClass: "tvk-icon-layer-front is-down" },
];

/** The list shows the top of the stack first: display position d is stacking index n - 1 - d. */
export function stackIndexOfDisplay(displayIndex: number, count: number): number {
  return count - 1 - displayIndex;
}
