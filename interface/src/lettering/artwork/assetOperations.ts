// The operations that place pack artwork on the page and restyle the selected artwork.

import { MAX_LAYERS, type ImageLayer, type Layer, type Page } from "../../document/schema";
import type { EditorStore } from "../../editor/store/editorStore";
import { loadPackAssetSvg, type AssetOrientation } from "../../packs/assetLoading";
import type { RegistryAsset } from "../../packs/registry";
import type { PackAssetLayer } from "./assetKey";
import {
  sameAssetStyle,
  sameEffectDefaults,
  selectedAssetLayers,
  withEffectDefaults,
  withEffectStyle,
  type EffectStyle,
} from "./effectStyle";
import { recolorAssetSvg } from "./recolorAssetSvg";

export const SFX_INSERTED_STATUS = "editor.status.sfxInserted";

/** The long side of newly placed artwork in canvas pixels. */
export const PLACED_LONG_SIDE_PX = 360;
const MIN_LAYER_SCALE = 0.05;
const MAX_LAYER_SCALE = 10;

/** The scale that shows padded artwork of this size with its long side at the placed length. */
export function placementScale(width: number, height: number): number {
  const scale = PLACED_LONG_SIDE_PX / Math.max(width, height);
  return Math.min(Math.max(scale, MIN_LAYER_SCALE), MAX_LAYER_SCALE);
}

export interface Placement {
  id: string;
  asset: RegistryAsset;
  style: EffectStyle;
  orientation: AssetOrientation;
  /** The padded artwork size in the style's outline. */
  size: { width: number; height: number };
  canvas: Page["canvas"];
}

/** The new layer of a placed asset: centred on the canvas, in the given style. */
export function placedAssetLayer({ id, asset, style, orientation, size, canvas }: Placement): PackAssetLayer {
  return {
    id,
    type: "image",
    name: asset.name,
    x: canvas.width / 2,
    y: canvas.height / 2,
    scale: placementScale(size.width, size.height),
    rotation: 0,
    svgSource: asset.key,
    ...(orientation === "horizontal" ? { orientation } : {}),
    width: size.width,
    height: size.height,
    color: style.color,
    ...(style.gradient ? { colorGradient: style.gradient } : {}),
    outlineColor: style.outlineColor,
    outlineWidth: style.outlineWidth,
    ...(style.opacity !== undefined && style.opacity < 1 ? { opacity: style.opacity } : {}),
  };
}

/**
 * The store facilities the operations are built from; `setPageStatus` is the editor's own, which
 * flashes the page lock.
 */
export type AssetOperationsStore = Pick<
  EditorStore,
  "getState" | "setLayers" | "setProject" | "setSelectedId" | "newLayerId" | "setPageStatus"
>;

export interface AssetOperations {
  /** Loads the artwork and places it; rejects when the artwork cannot be read. */
  addSfx(asset: RegistryAsset, style: EffectStyle, orientation: AssetOrientation): Promise<void>;
  /** Restyles the selected unlocked artwork (one undo step) and makes the style the default for new assets. */
  updateStyle(style: EffectStyle): void;
}

export function createAssetOperations(store: AssetOperationsStore): AssetOperations {
  async function addSfx(asset: RegistryAsset, style: EffectStyle, orientation: AssetOrientation): Promise<void> {
    const svg = await loadPackAssetSvg(asset.packId, asset.assetId, orientation);
    const size = recolorAssetSvg(svg, style.color, style.outlineColor, style.outlineWidth, style.gradient);
    const { page } = store.getState();
    // A full page takes nothing and says nothing; a locked one says why below.
    if (!page.locked && page.layers.length >= MAX_LAYERS) return;
    const layer = placedAssetLayer({ id: store.newLayerId(), asset, style, orientation, size, canvas: page.canvas });
    if (store.setLayers((layers): Layer[] => [...layers, layer])) store.setSelectedId(layer.id);
    store.setPageStatus(SFX_INSERTED_STATUS);
  }

  function updateStyle(style: EffectStyle): void {
    const { page, selectedIds } = store.getState();
    const targets = selectedAssetLayers(page.layers, selectedIds);
    if (targets.length > 0) {
      const restyled = new Map(targets.map((layer) => [layer.id, withEffectStyle(layer, style)]));
      const changed = targets.some((layer) => !sameAssetStyle(layer, restyled.get(layer.id)!));
      if (changed) {
        store.setLayers((layers) => layers.map((layer): Layer => (restyled.get(layer.id) as ImageLayer | undefined) ?? layer));
      }
    }
    // The defaults are document state outside the undo history, written whatever the page's lock.
    store.setProject((project) => {
      const editor = withEffectDefaults(project.editor, style);
      return sameEffectDefaults(editor, project.editor) ? project : { ...project, editor };
    });
  }

  return { addSfx, updateStyle };
}
