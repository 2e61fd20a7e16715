// The layer context menu's layout: the stacking order and the layer's own edits, on the layer it
// was opened on.

import type { Layer } from "../document/schema";
import type { MenuLayout } from "../editor/commands/menus/menuLayout";
import type { LayerMove } from "./commands/moveLayerOrder";

const move = (to: LayerMove) => ({ command: "moveLayerOrder", args: (layer: Layer) => [layer.id, to] });

export const LAYER_MENU: MenuLayout<Layer> = [
  {
    titleKey: "editor.layerMenu.groupOrder",
    items: [move("front"), move("forward"), move("backward"), move("back")],
  },
  {
    titleKey: "editor.layerMenu.groupEdit",
    items: [
      { command: "duplicateLayer", args: (layer) => [layer], labelKey: () => "editor.layerMenu.duplicate" },
      {
        command: "setLayerLocked",
        args: (layer) => [layer.id, layer.locked !== true],
        labelKey: (layer) => (layer.locked === true ? "editor.layerMenu.unlock" : "editor.layerMenu.lock"),
      },
      { command: "setLayerHidden", args: (layer) => [layer.id, true], labelKey: () => "editor.layerMenu.hide" },
      {
        command: "removeLayer",
        args: (layer) => [layer.id],
        labelKey: () => "editor.layerMenu.remove",
        disabledReasonKey: "editor.layers.locked",
      },
    ],
  },
];
