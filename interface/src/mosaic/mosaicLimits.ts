// The limits of the mosaic tool and the words of its blur strength readout.

export type MosaicSubTool = "brush" | "eraser" | "nori";
export const MOSAIC_SUB_TOOLS: readonly MosaicSubTool[] = ["brush", "eraser", "nori"];

export const BRUSH_SIZE = { min: 5, max: 300, initial: 40 } as const;
export const NORI_SIZE = { min: 4, max: 300, initial: 32 } as const;
export const BLOCK_SIZE = { min: 1, max: 100 } as const;
export const BLUR_STRENGTH = { min: 1, max: 100 } as const;
/** Strokes the tool can undo, each of them one entry. */
export const MOSAIC_HISTORY_DEPTH = 30;

function roundedWithin(value: number, min: number, max: number): number {
  const rounded = Math.round(value);
  if (!Number.isFinite(rounded)) return min;
  return Math.min(max, Math.max(min, rounded));
}

export function clampBrushSize(value: number): number {
  return roundedWithin(value, BRUSH_SIZE.min, BRUSH_SIZE.max);
}

export function clampNoriSize(value: number): number {
  return roundedWithin(value, NORI_SIZE.min, NORI_SIZE.max);
}

export type BlurStrengthWord = "weakest" | "weak" | "somewhatWeak" | "medium" | "somewhatStrong" | "strong" | "max";

/** The word of the blur strength readout ("editor.mosaic.strength." + word). */
export function blurStrengthLabel(strength: number): BlurStrengthWord {
  if (strength <= 1) return "weakest";
  if (strength <= 20) return "weak";
  if (strength <= 40) return "somewhatWeak";
  if (strength <= 60) return "medium";
  if (strength <= 80) return "somewhatStrong";
  if (strength <= 99) return "strong";
  return "max";
}
