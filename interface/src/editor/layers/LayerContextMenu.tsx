// The layer context menu, opened by a right-click on a layer on the stage: the stacking order and
// the layer's own edits. Every item closes the menu before it acts.

import { useTranslation } from "react-i18next";
import type { Layer } from "../../document/schema";
import { ContextMenu, MenuGroup, MenuItem } from "../../shared/menus/Menu";
import type { LayerMenuProps } from "../assembly/editorFeatures";
import type { LayerMenuRequest } from "../canvas/useDialogState";
import { canMoveLayer, type LayerMove } from "../commands/layers/moveLayerOrder";
import { useEditor } from "../context/EditorContext";

export interface LayerContextMenuProps {
  menu: LayerMenuRequest;
  layer: Layer;
  /** The layers of the page, bottom first. */
  layers: readonly Layer[];
  onMove: (id: string, move: LayerMove) => void;
  onDuplicate: (layer: Layer) => void;
  onLockedChange: (id: string, locked: boolean) => void;
  onHiddenChange: (id: string, hidden: boolean) => void;
  onRemove: (id: string) => void;
  onClose: () => void;
}

const ORDER_ITEMS: readonly [LayerMove, string][] = [
  ["front", "editor.layers.toFront"],
  ["forward", "editor.layers.forward"],
  ["backward", "editor.layers.backward"],
  ["back", "editor.layers.toBack"],
];

export function LayerContextMenu({
  menu,
  layer,
  layers,
  onMove,
  onDuplicate,
  onLockedChange,
  onHiddenChange,
  onRemove,
  onClose,
}: LayerContextMenuProps) {
  const { t } = useTranslation();
  const act = (action: () => void) => () => {
    onClose();
    action();
  };
  const locked = layer.locked === true;
  return (
    <ContextMenu at={{ x: menu.clientX, y: menu.clientY }} label={t("editor.layerMenu.title")} onClose={onClose}>
      <MenuGroup title={t("editor.layerMenu.groupOrder")}>
        {ORDER_ITEMS.map(([move, label]) => (
          <MenuItem
            key={move}
            label={t(label)}
            onClick={act(() => onMove(layer.id, move))}
            disabled={!canMoveLayer(layers, layer.id, move)}
          />
        ))}
      </MenuGroup>
      <MenuGroup title={t("editor.layerMenu.groupEdit")}>
        <MenuItem label={t("editor.layerMenu.duplicate")} onClick={act(() => onDuplicate(layer))} />
        <MenuItem
          label={t(locked ? "editor.layerMenu.unlock" : "editor.layerMenu.lock")}
          onClick={act(() => onLockedChange(layer.id, !locked))}
        />
        <MenuItem label={t("editor.layerMenu.hide")} onClick={act(() => onHiddenChange(layer.id, true))} />
        <MenuItem
          label={t("editor.layerMenu.remove")}
          onClick={act(() => onRemove(layer.id))}
          disabled={locked}
          disabledReason={t("editor.layers.locked")}
        />
      </MenuGroup>
    </ContextMenu>
  );
}

/** The layer menu as the overlay layer shows it, acting through the editor's commands. */
export function LayerMenuOverlay({ menu, layer, onClose }: LayerMenuProps) {
  const { editor } = useEditor();
  return (
    <LayerContextMenu
      menu={menu}
      layer={layer}
      layers={editor.page.layers}
      onMove={(id, move) => editor.run("moveLayerOrder", id, move)}
      onDuplicate={(copied) => editor.run("duplicateLayer", copied)}
      onLockedChange={(id, lockedNow) => editor.run("setLayerLocked", id, lockedNow)}
      onHiddenChange={(id, hidden) => editor.run("setLayerHidden", id, hidden)}
      onRemove={(id) => editor.run("removeLayer", id)}
      onClose={onClose}
    />
  );
}
