// A view's picture at the size it shows it: the preview for the device pixels it covers, asked for
// when it is missing, and the nearest preview there is until then, so a zoom never blanks it.

import { useCallback, useEffect, useSyncExternalStore } from "react";
import type { PreviewPriority } from "./previewJobs";
import { picturePreviews } from "./picturePreviews";
import { previewStep } from "./previewSteps";

export interface PreviewOptions {
  /** The original's longer side in pixels, when the view knows it: a picture no larger shows at once. */
  originalPx?: number;
  priority?: PreviewPriority;
}

const noSubscription = () => () => undefined;

/**
 * What to show for the picture at `url` covering `coveredPx` device pixels on its longer side;
 * undefined while there is no URL, or while a large picture has no preview yet.
 */
export function usePreviewSrc(
  url: string | null | undefined,
  coveredPx: number,
  { originalPx, priority = "stage" }: PreviewOptions = {},
): string | undefined {
  const previews = url ? picturePreviews() : null;
  const subscribe = useCallback(
    (listener: () => void) => (previews && url ? previews.subscribe(url, listener) : () => undefined),
    [previews, url],
  );
  const shown = useSyncExternalStore(previews ? subscribe : noSubscription, () =>
    previews && url ? previews.shown(url, coveredPx, originalPx) : (url ?? null),
  );
  // Asked again only when the step changes, not at every zoom in between.
  const step = previewStep(coveredPx, originalPx);
  useEffect(() => {
    if (previews && url) previews.request(url, coveredPx, originalPx, priority);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- coveredPx matters through its step
  }, [previews, url, step, originalPx, priority]);
  // A shown preview stays while it is shown, however many others are made meanwhile.
  useEffect(() => {
    if (!previews || !shown || shown === url) return;
    previews.pin(shown);
    return () => previews.unpin(shown);
  }, [previews, shown, url]);
  return shown ?? undefined;
}
