// The ground's pictures from the shared previews: each picture is read from the preview that covers
// the size the ground draws it at, the same previews the stage shows, so a print-size original is
// decoded once for both. A picture whose drawn size the worker learns only from its own file keeps
// its original: a preview's pixels would tell it the wrong size.

import type { GroundPlan, GroundStep, PlacedPicture } from "./groundProtocol";
import type { PixelSize } from "./groundSize";

/** The part of the picture previews the ground uses. */
export interface GroundPreviewSource {
  request(url: string, coveredPx: number, originalPx?: number, priority?: "stage" | "nearby"): void;
  acquire(url: string, coveredPx: number, originalPx?: number): Promise<{ url: string; release: () => void }>;
}

interface PictureNeed {
  url: string;
  coveredPx: number;
  originalPx?: number;
  /** The step with the URL swapped for another. */
  withUrl: (url: string) => GroundStep;
}

const longer = (width: number, height: number) => Math.ceil(Math.max(Math.abs(width), Math.abs(height)) - 1e-6);

function placedNeed(picture: PlacedPicture, canvas: PixelSize, wrap: (picture: PlacedPicture) => GroundStep) {
  const { placement, natural } = picture;
  const withUrl = (url: string) => wrap({ ...picture, url });
  // Stretched over the canvas whatever its own size.
  if (!placement) return { url: picture.url, coveredPx: longer(canvas.width, canvas.height), withUrl };
  if (!natural) return null;
  return {
    url: picture.url,
    coveredPx: longer(natural.width * placement.scaleX, natural.height * placement.scaleY),
    originalPx: Math.max(natural.width, natural.height),
    withUrl,
  };
}

/** What the step's picture covers on the ground, or null when it has none or keeps its original. */
function pictureNeed(step: GroundStep, canvas: PixelSize): PictureNeed | null {
  switch (step.kind) {
    case "layer":
      return {
        url: step.url,
        coveredPx: longer(step.width * step.scaleX, step.height * step.scaleY),
        withUrl: (url) => ({ ...step, url }),
      };
    case "picture":
      return placedNeed(step.picture, canvas, (picture) => ({ ...step, picture }));
    case "panel":
      return step.picture ? placedNeed(step.picture, canvas, (picture) => ({ ...step, picture })) : null;
    default:
      return null;
  }
}

/** Asks for the previews the ground will read, so that they join the stage's work on the pictures. */
export function requestGroundPreviews(
  steps: readonly GroundStep[],
  canvas: PixelSize,
  previews: GroundPreviewSource | null,
  priority: "stage" | "nearby" = "stage",
): void {
  if (!previews) return;
  for (const step of steps) {
    const need = pictureNeed(step, canvas);
    if (need && need.coveredPx > 0) previews.request(need.url, need.coveredPx, need.originalPx, priority);
  }
}

/**
 * The plan with its pictures read from previews, each pinned until `release`; without previews the
 * plan as it is. Fails, releasing what it pinned, when a preview cannot be had.
 */
export async function withGroundPreviews(
  plan: GroundPlan,
  previews: GroundPreviewSource | null,
): Promise<{ plan: GroundPlan; release: () => void }> {
  if (!previews) return { plan, release: () => undefined };
  const releases: (() => void)[] = [];
  const release = () => releases.splice(0).forEach((letGo) => letGo());
  const canvas = { width: plan.width, height: plan.height };
  const swapped = plan.steps.map(async (step) => {
    const need = pictureNeed(step, canvas);
    if (!need || need.coveredPx <= 0) return step;
    const preview = await previews.acquire(need.url, need.coveredPx, need.originalPx);
    releases.push(preview.release);
    return preview.url === need.url ? step : need.withUrl(preview.url);
  });
  const settled = await Promise.allSettled(swapped);
  const failure = settled.find((result) => result.status === "rejected");
  if (failure) {
    release();
    throw failure.reason;
  }
  const steps = settled.map((result) => (result as PromiseFulfilledResult<GroundStep>).value);
  return { plan: { ...plan, steps }, release };
}
