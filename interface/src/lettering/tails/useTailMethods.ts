// The tail methods of the `sfx` member: the bubble tools' tail commands on the selected bubble.

import { useMemo } from "react";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import type { Editor } from "../../editor/commands/editor";
import type { EditorStoreState } from "../../editor/store/editorStore";
import type { AssetKind } from "../../packs";
import { isBubbleLayer } from "../../document/bubbleOpacity";
import type { TailShape } from "./tailGeometry";

export interface TailMethods {
  /** Sets the tail of that bubble, or removes it with null. */
  updateBubbleTail(layerId: string, tail: BubbleTail | null): void;
  addSelectedBubbleTail(): void;
  removeSelectedBubbleTail(): void;
  /** Sets the selected bubble's tail shape, or gives it the default tail in that shape. */
  changeSelectedBubbleTailShape(shape: TailShape): void;
}

/** The one selected layer when it is an unlocked bubble. */
export function selectedBubbleOf(
  state: Pick<EditorStoreState, "selected" | "selectedIds">,
  categories: ReadonlyMap<string, AssetKind>,
): ImageLayer | null {
  const { selected, selectedIds } = state;
  if (selectedIds.length !== 1 || selected?.type !== "image" || selected.locked) return null;
  return isBubbleLayer(selected, categories) ? selected : null;
}

export function useTailMethods(
  editor: Pick<Editor, "run" | "getState">,
  categories: ReadonlyMap<string, AssetKind>,
): TailMethods {
  const { run, getState } = editor;
  return useMemo(() => {
    const onSelected = (act: (id: string) => void) => {
      const bubble = selectedBubbleOf(getState(), categories);
      if (bubble) act(bubble.id);
    };
    return {
      updateBubbleTail: (layerId, tail) => run("updateBubbleTail", layerId, tail),
      addSelectedBubbleTail: () => onSelected((id) => run("addBubbleTail", id)),
      removeSelectedBubbleTail: () => onSelected((id) => run("removeBubbleTail", id)),
      changeSelectedBubbleTailShape: (shape) => onSelected((id) => run("setBubbleTailShape", id, shape)),
    };
  }, [run, getState, categories]);
}
