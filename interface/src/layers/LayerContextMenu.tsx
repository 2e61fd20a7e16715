// The layer context menu, opened by a right-click on a layer on the stage. Every item closes the
// menu before it acts.

import type { LayerMenuProps } from "../editor/assembly/editorFeatures";
import { CommandMenu } from "../editor/commands/menus/CommandMenu";
import { LAYER_MENU } from "./layerMenu";

export function LayerMenuOverlay({ menu, layer, onClose }: LayerMenuProps) {
  return (
    <CommandMenu
      at={{ x: menu.clientX, y: menu.clientY }}
      labelKey="editor.layerMenu.title"
      layout={LAYER_MENU}
      subject={layer}
      onClose={onClose}
    />
  );
}
