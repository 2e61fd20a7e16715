// The tail commands of the bubble tools: they act on the selected, unlocked bubble and write through
// the page's layer list, so a locked page refuses them and each is one undo step (a drag's changes,
// sent as coalesced, make one step together).

import type { BubbleTail, ImageLayer, Layer } from "../../document/schema";
import type { RecordOptions } from "../../editor/store/pageHistory";
import { defaultBubbleTail, setTailShape, type TailShape } from "./tailGeometry";

export interface TailCommandTarget {
  setLayers(change: (layers: Layer[]) => Layer[], options?: RecordOptions): boolean;
  /** The single selected bubble when it is unlocked, else null. */
  selectedBubble(): ImageLayer | null;
}

export interface TailCommands {
  updateBubbleTail(layerId: string, tail: BubbleTail | null, options?: RecordOptions): boolean;
  addSelectedBubbleTail(): boolean;
  removeSelectedBubbleTail(): boolean;
  changeSelectedBubbleTailShape(shape: TailShape): boolean;
}

/** The layers with that image layer's tail set, or removed for null; other layers stay as they are. */
export function withBubbleTail(layers: Layer[], layerId: string, tail: BubbleTail | null): Layer[] {
  return layers.map((layer) => {
    if (layer.id !== layerId || layer.type !== "image") return layer;
    if (tail) return { ...layer, bubbleTail: tail };
    const { bubbleTail: _removed, ...rest } = layer;
    return rest;
  });
}

/** The tail a shape button gives: the same tail in that shape, or a new one in it. */
export function tailInShape(layer: ImageLayer, shape: TailShape): BubbleTail {
  return layer.bubbleTail ? setTailShape(layer.bubbleTail, shape) : defaultBubbleTail(layer, shape);
}

export function createTailCommands(target: TailCommandTarget): TailCommands {
  const updateBubbleTail = (layerId: string, tail: BubbleTail | null, options?: RecordOptions) =>
    target.setLayers((layers) => withBubbleTail(layers, layerId, tail), options);
  const onSelected = (tailOf: (bubble: ImageLayer) => BubbleTail | null) => {
    const bubble = target.selectedBubble();
    return bubble ? updateBubbleTail(bubble.id, tailOf(bubble)) : false;
  };
  return {
    updateBubbleTail,
    addSelectedBubbleTail: () => onSelected((bubble) => defaultBubbleTail(bubble)),
    removeSelectedBubbleTail: () => onSelected(() => null),
    changeSelectedBubbleTailShape: (shape) => onSelected((bubble) => tailInShape(bubble, shape)),
  };
}
