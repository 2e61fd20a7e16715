// The properties bar's neutral view of a look, read from the text form or from the effect style and
// written back to it, and the choice of what the bar edits.

import type { Gradient, Layer, TextForm } from "../../document/schema";
import type { SelectionSummary } from "../../editor/canvas/selectionSummary";
import type { ToolId } from "../../editor/canvas/tools";
import type { AssetKind } from "../../packs";
import type { EffectStyle } from "../artwork/effectStyle";

export interface PropsStyle {
  fill: string;
  gradient?: Gradient;
  outline: string;
  outlineWidth: number;
  lineJoin?: TextForm["lineJoin"];
  opacity: number;
}

export const TEXT_OUTLINE_LIMIT = 30;
export const ASSET_OUTLINE_LIMIT = 50;

/** Clamped to 0..1 and rounded to two decimals; fully opaque is stored as no opacity at all. */
export function normalizeOpacity(value: number): number | undefined {
  const clamped = Math.min(Math.max(Number.isFinite(value) ? value : 1, 0), 1);
  const rounded = Math.round(clamped * 100) / 100;
  return rounded === 1 ? undefined : rounded;
}

export function textPropsStyle(form: TextForm): PropsStyle {
  return {
    fill: form.fill,
    gradient: form.fillGradient,
    outline: form.stroke,
    outlineWidth: form.strokeWidth,
    lineJoin: form.lineJoin,
    opacity: form.opacity ?? 1,
  };
}

export function assetPropsStyle(style: EffectStyle): PropsStyle {
  return {
    fill: style.color,
    gradient: style.gradient,
    outline: style.outlineColor,
    outlineWidth: style.outlineWidth,
    opacity: style.opacity ?? 1,
  };
}

export function formWithProps(form: TextForm, style: PropsStyle): TextForm {
  const { fillGradient: _gradient, opacity: _opacity, ...kept } = form;
  const opacity = normalizeOpacity(style.opacity);
  return {
    ...kept,
    fill: style.fill,
    ...(style.gradient ? { fillGradient: style.gradient } : {}),
    stroke: style.outline,
    strokeWidth: style.outlineWidth,
    lineJoin: style.lineJoin ?? form.lineJoin,
    ...(opacity !== undefined ? { opacity } : {}),
  };
}

export function effectWithProps(style: PropsStyle): EffectStyle {
  const opacity = normalizeOpacity(style.opacity);
  return {
    color: style.fill,
    ...(style.gradient ? { gradient: style.gradient } : {}),
    outlineColor: style.outline,
    outlineWidth: style.outlineWidth,
    ...(opacity !== undefined ? { opacity } : {}),
  };
}

export interface GradientPreset {
  id: string;
  gradient: Gradient;
}

const linear = (from: string, to: string, angle: number): Gradient => ({ type: "linear", from, to, angle });

export const GRADIENT_PRESETS: readonly GradientPreset[] = [
  { id: "sunset", gradient: linear("#ff6699", "#7c3aed", 135) },
  { id: "ocean", gradient: linear("#22d3ee", "#2563eb", 135) },
  { id: "fire", gradient: linear("#facc15", "#ef4444", 90) },
  { id: "mint", gradient: linear("#34d399", "#06b6d4", 135) },
  { id: "berry", gradient: linear("#a78bfa", "#ec4899", 90) },
  { id: "monochrome", gradient: linear("#ffffff", "#161616", 180) },
];

/** The direction grid row by row; null is its empty centre. */
export const GRADIENT_DIRECTIONS: readonly (number | null)[] = [315, 0, 45, 270, null, 90, 225, 180, 135];

export const NEW_GRADIENT_END = "#ff6699";

/** The gradient that a solid colour becomes when the fill is switched to a gradient. */
export function gradientFromColor(color: string): Gradient {
  return linear(color, NEW_GRADIENT_END, 90);
}

export type BarVariant = "text" | "asset";

export interface BarMode {
  variant: BarVariant;
  /** Neither variant applies: the asset variant is shown, inert. */
  disabled: boolean;
  /** Bubbles take part, so gradients are not offered. */
  bubbles: boolean;
}

export function chooseBarMode(
  summary: SelectionSummary,
  tool: ToolId,
  layers: readonly Layer[],
  categories: ReadonlyMap<string, AssetKind>,
): BarMode {
  const nothing = summary.kind === "none";
  if (summary.kind === "text" || (nothing && tool === "text"))
    return { variant: "text", disabled: false, bubbles: false };
  const assetTool = tool === "sfx" || tool === "effect" || tool === "bubble";
  if (summary.kind === "asset" || (nothing && assetTool)) {
    const selected = new Set(summary.ids);
    const bubbles = nothing
      ? tool === "bubble"
      : layers.some(
          (layer) =>
            selected.has(layer.id) &&
            layer.type === "image" &&
            layer.svgSource !== undefined &&
            categories.get(layer.svgSource) === "bubble",
        );
    return { variant: "asset", disabled: false, bubbles };
  }
  return { variant: "asset", disabled: true, bubbles: false };
}

/** The chip's title: "Linear" for a gradient, else the colour in capitals. */
export function fillValueText(style: PropsStyle, linearText: string): string {
  return style.gradient ? linearText : style.fill.toUpperCase();
}

export function gradientCss(gradient: Gradient): string {
  return `linear-gradient(${gradient.angle}deg, ${gradient.from}, ${gradient.to})`;
}
