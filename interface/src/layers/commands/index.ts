// The layer commands of the active page, in the order keys are tried.
import { duplicateLayer } from "./duplicateLayer";
import { setLayerHidden, setLayerLocked } from "./layerFlags";
import { moveLayerOrder } from "./moveLayerOrder";
import { removeLayer } from "./removeLayer";
import { removeLayers } from "./removeLayers";
import { reorderLayer } from "./reorderLayer";
import { transformLayers } from "./transformLayers";

export { canMoveLayer, moveLayerOrder, type LayerMove } from "./moveLayerOrder";

export const LAYER_COMMANDS = [
  duplicateLayer,
  removeLayer,
  removeLayers,
  reorderLayer,
  moveLayerOrder,
  setLayerLocked,
  setLayerHidden,
  transformLayers,
] as const;
