// What the editor's reorderable lists (layers, pages) share: how a drag starts and that it only
// moves up and down.

import { KeyboardSensor, PointerSensor, useSensor, useSensors, type Modifier } from "@dnd-kit/core";
import { sortableKeyboardCoordinates } from "@dnd-kit/sortable";
import "../styles/sortableList.css";

// Plain clicks on a grip must never start a drag.
const DRAG_START_DISTANCE_PX = 6;

const verticalOnly: Modifier = ({ transform }) => ({ ...transform, x: 0 });
export const VERTICAL_LIST_MODIFIERS = [verticalOnly];

/** Pointer drags past a few pixels, and the keyboard's pick up, move and drop. */
export function useListSortSensors() {
  return useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_START_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
}

/** The style transform of a row being dragged, in whole pixels so its text stays sharp. */
export function sortableRowTransform(transform: { x: number; y: number } | null): string | undefined {
  return transform ? `translate3d(${Math.round(transform.x)}px, ${Math.round(transform.y)}px, 0)` : undefined;
}
