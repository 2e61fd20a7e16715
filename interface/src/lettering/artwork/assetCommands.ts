// The editor commands that place pack artwork on the page and restyle the selected artwork.

import { MAX_LAYERS, type ImageLayer, type Layer, type Page } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { loadPackAssetSvg, type AssetOrientation } from "../../packs";
import type { RegistryAsset } from "../../packs";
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
 * What placing did: "placed", "refused" (the page was locked by the time the artwork arrived) or
 * "full" (the page holds the most layers it may). A call the runner refuses answers undefined.
 */
export type PlacementOutcome = "placed" | "refused" | "full";

/**
 * Loads the artwork and places it at the top of the active page, selected. Rejects when the artwork
 * cannot be read. The status is the caller's: the editor context reports it through its flashing
 * `setPageStatus`, so that a locked page is seen.
 */
export const addSfx = defineCommand({
  name: "addSfx",
  labelKey: null,
  history: "step",
  editsPage: (state, _asset: RegistryAsset, _style: EffectStyle, _orientation: AssetOrientation) => state.page,
  async run(store, asset: RegistryAsset, style: EffectStyle, orientation: AssetOrientation): Promise<PlacementOutcome> {
    const svg = await loadPackAssetSvg(asset.packId, asset.assetId, orientation);
    const size = recolorAssetSvg(svg, style.color, style.outlineColor, style.outlineWidth, style.gradient);
    const { page } = store.getState();
    if (!page.locked && page.layers.length >= MAX_LAYERS) return "full";
    const layer = placedAssetLayer({ id: store.newLayerId(), asset, style, orientation, size, canvas: page.canvas });
    if (!store.setLayers((layers): Layer[] => [...layers, layer])) return "refused";
    store.setSelection([layer.id]);
    return "placed";
  },
});

/**
 * Restyles the selected unlocked artwork (one step; a locked page refuses it) and, whatever the
 * lock, makes the style the default of new assets: the defaults are document state outside the
 * undo history. So the runner's lock rule does not apply; the page write is refused by the store.
 */
export const updateStyle = defineCommand({
  name: "updateStyle",
  labelKey: null,
  history: "step",
  run(store, style: EffectStyle): void {
    const { page, selectedIds } = store.getState();
    const targets = selectedAssetLayers(page.layers, selectedIds);
    const restyled = new Map(targets.map((layer) => [layer.id, withEffectStyle(layer, style)]));
    // An unchanged look records no undo step.
    if (targets.some((layer) => !sameAssetStyle(layer, restyled.get(layer.id)!))) {
      store.setLayers((layers) =>
        layers.map((layer): Layer => (restyled.get(layer.id) as ImageLayer | undefined) ?? layer),
      );
    }
    store.setProject((project) => {
      const editor = withEffectDefaults(project.editor, style);
      return sameEffectDefaults(editor, project.editor) ? project : { ...project, editor };
    });
  },
});
