// The style of pack artwork in the editor: the colours and outline that new assets take, and that
// the selected assets show and change together.

import { sameGradient } from "../../document/gradient";
import { layersWithIds } from "../../document/layerLookup";
import type { BubbleTail, EditorState, Gradient, Layer } from "../../document/schema";
import { isPackAssetLayer, type PackAssetLayer } from "./assetKey";
import { outlinePadding } from "./recolorAssetSvg";

export interface EffectStyle {
  color: string;
  gradient?: Gradient;
  outlineColor: string;
  outlineWidth: number;
  /** Undefined for fully opaque. */
  opacity?: number;
}

/** The selected layers that show pack artwork and may be restyled (not locked), in selection order. */
export function selectedAssetLayers(layers: readonly Layer[], selectedIds: readonly string[]): PackAssetLayer[] {
  return layersWithIds(layers, selectedIds).filter(
    (layer): layer is PackAssetLayer => isPackAssetLayer(layer) && !layer.locked,
  );
}

/** The document's style for new assets. */
export function defaultEffectStyle(editor: EditorState): EffectStyle {
  return {
    color: editor.effectColor,
    gradient: editor.effectGradient,
    outlineColor: editor.effectOutlineColor,
    outlineWidth: editor.effectOutlineWidth,
    opacity: editor.effectOpacity,
  };
}

/** The first selected asset's style, its missing colours taken from the defaults; the defaults without a selection. */
export function currentEffectStyle(
  editor: EditorState,
  layers: readonly Layer[],
  selectedIds: readonly string[],
): EffectStyle {
  const [first] = selectedAssetLayers(layers, selectedIds);
  if (!first) return defaultEffectStyle(editor);
  return {
    color: first.color ?? editor.effectColor,
    gradient: first.colorGradient,
    outlineColor: first.outlineColor ?? editor.effectOutlineColor,
    outlineWidth: first.outlineWidth ?? editor.effectOutlineWidth,
    opacity: first.opacity,
  };
}

const moved = (point: { x: number; y: number }, by: number) => ({ x: point.x + by, y: point.y + by });

function shiftedTail(tail: BubbleTail, by: number): BubbleTail {
  return {
    ...tail,
    baseStart: moved(tail.baseStart, by),
    tip: moved(tail.tip, by),
    baseEnd: moved(tail.baseEnd, by),
    ...(tail.curveStart ? { curveStart: moved(tail.curveStart, by) } : {}),
    ...(tail.curveEnd ? { curveEnd: moved(tail.curveEnd, by) } : {}),
  };
}

/**
 * The layer in the new style. When the outline's padding changes, the padded artwork grows or shrinks
 * on every side, and the tail, in artwork pixels from the padded corner, moves with the artwork so
 * that both keep their places. A crop stays at its coordinates.
 */
export function withEffectStyle(layer: PackAssetLayer, style: EffectStyle): PackAssetLayer {
  const { colorGradient: _gradient, opacity: _opacity, ...kept } = layer;
  const next: PackAssetLayer = {
    ...kept,
    color: style.color,
    ...(style.gradient ? { colorGradient: style.gradient } : {}),
    outlineColor: style.outlineColor,
    outlineWidth: style.outlineWidth,
    ...(style.opacity !== undefined && style.opacity < 1 ? { opacity: style.opacity } : {}),
  };
  const grow = outlinePadding(style.outlineWidth) - outlinePadding(layer.outlineWidth ?? 0);
  if (grow === 0) return next;
  return {
    ...next,
    width: layer.width + 2 * grow,
    height: layer.height + 2 * grow,
    ...(layer.bubbleTail ? { bubbleTail: shiftedTail(layer.bubbleTail, grow) } : {}),
  };
}

/** Whether restyling changed nothing that is stored. */
export function sameAssetStyle(a: PackAssetLayer, b: PackAssetLayer): boolean {
  return (
    a.color === b.color &&
    sameGradient(a.colorGradient, b.colorGradient) &&
    a.outlineColor === b.outlineColor &&
    a.outlineWidth === b.outlineWidth &&
    a.opacity === b.opacity &&
    a.width === b.width &&
    a.height === b.height
  );
}

/** The editor state with the style as the defaults for new assets. */
export function withEffectDefaults(editor: EditorState, style: EffectStyle): EditorState {
  const { effectGradient: _gradient, effectOpacity: _opacity, ...kept } = editor;
  return {
    ...kept,
    effectColor: style.color,
    ...(style.gradient ? { effectGradient: style.gradient } : {}),
    effectOutlineColor: style.outlineColor,
    effectOutlineWidth: style.outlineWidth,
    ...(style.opacity !== undefined ? { effectOpacity: style.opacity } : {}),
  };
}

export function sameEffectDefaults(a: EditorState, b: EditorState): boolean {
  return (
    a.effectColor === b.effectColor &&
    sameGradient(a.effectGradient, b.effectGradient) &&
    a.effectOutlineColor === b.effectOutlineColor &&
    a.effectOutlineWidth === b.effectOutlineWidth &&
    a.effectOpacity === b.effectOpacity
  );
}
