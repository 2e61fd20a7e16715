// Which preview a picture is shown from: the longer side in power-of-two steps, the smallest one that
// covers what the picture takes on screen, so a preview is never stretched. Past the largest step, or
// once a step would be as large as the picture itself, the original is shown.

export const PREVIEW_STEPS = [128, 256, 512, 1024, 2048, 4096] as const;

/**
 * The step for a picture covering `coveredPx` device pixels on its longer side, or null for the
 * original. `originalPx` is the original's longer side when it is known.
 */
export function previewStep(coveredPx: number, originalPx?: number): number | null {
  const step = PREVIEW_STEPS.find((candidate) => candidate >= coveredPx);
  if (step === undefined) return null;
  if (originalPx !== undefined && step >= originalPx) return null;
  return step;
}

/** The longer side in device pixels of a picture shown `width` by `height` CSS pixels. */
export function coveredDevicePixels(width: number, height: number, pixelRatio: number): number {
  return Math.ceil(Math.max(Math.abs(width), Math.abs(height)) * (pixelRatio > 0 ? pixelRatio : 1));
}

/** The size of a preview whose longer side is `step`, keeping the original's proportions. */
export function previewSize(natural: { width: number; height: number }, step: number) {
  const longer = Math.max(natural.width, natural.height);
  const ratio = step / longer;
  return {
    width: Math.max(1, Math.round(natural.width * ratio)),
    height: Math.max(1, Math.round(natural.height * ratio)),
  };
}
