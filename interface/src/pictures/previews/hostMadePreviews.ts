// The host makes the previews of a picture it holds where it can: it reads a PNG a row at a time and
// averages the rows down as they come, a fraction of the web view's decode of the whole picture, and
// keeps what it made for the next run. What it does not make (a picture of another type, one it
// refuses, a failure) is made in the page as before. The page's queue decides when each picture goes
// to the host, so the user's page still goes first and a picture withdrawn before its turn is never read.

import { PREVIEW_STEPS } from "./previewSteps";
import { PreviewCancelled, type MakePreviews, type PreviewRun } from "./previewJobs";
import type { StoredPreviews } from "./previewStore";

export interface PreviewHost {
  /** The host's id of the picture a URL shows, or null when the host does not hold it. */
  pictureOf(url: string): Promise<number | null>;
  make(picture: number, steps: readonly number[], withdrawn: AbortSignal): Promise<StoredPreviews | null>;
}

// As the page's own decode, at least this fine, so that the steps a view asks for a moment later (the
// mosaic ground, a zoom) are there already.
const MADE_AT_LEAST = 2048;

/** Every step up to the finest wanted, and at least up to MADE_AT_LEAST. */
export function hostSteps(wanted: readonly number[]): number[] {
  const finest = Math.max(MADE_AT_LEAST, ...wanted);
  return PREVIEW_STEPS.filter((step) => step <= finest);
}

/** `inPage` behind the host: a picture the host holds is asked of it first. */
export function hostFirst(inPage: MakePreviews, host: PreviewHost): MakePreviews {
  // Asked once each: a picture the host did not make is made in the page from then on.
  const notMade = new Set<number>();
  return (url, steps, deliver) => {
    // A picture just made in the page is not held by the host until its hand-over ends.
    if (url.startsWith("blob:")) return inPage(url, steps, deliver);
    let cancelled = false;
    const withdrawn = new AbortController();
    let fallback: PreviewRun | undefined;
    const added: number[] = [];
    const done = (async () => {
      const picture = await host.pictureOf(url);
      if (cancelled) throw new PreviewCancelled();
      if (picture !== null && !notMade.has(picture)) {
        const made = await host.make(picture, hostSteps(steps), withdrawn.signal);
        // Delivered even when stopped meanwhile, if the host had made them by then.
        if (made && made.width !== undefined && made.height !== undefined) {
          deliver({ width: made.width, height: made.height, previews: [], kept: made.previews });
          // Steps it did not make (asked for meanwhile, or too large for the store) are made here.
          const longer = Math.max(made.width, made.height);
          const left = [...steps, ...added].filter(
            (step) => step < longer && !made.previews.some((preview) => preview.step === step),
          );
          if (left.length === 0 || cancelled) return;
          fallback = inPage(url, [...new Set(left)], deliver);
          await fallback.done;
          return;
        }
        notMade.add(picture);
        if (cancelled) throw new PreviewCancelled();
      }
      fallback = inPage(url, [...new Set([...steps, ...added])], deliver);
      await fallback.done;
    })();
    return {
      add(more) {
        if (fallback) fallback.add(more);
        else added.push(...more);
      },
      done,
      cancel(askedAgain) {
        cancelled = true;
        // The host goes on with a picture asked for again later, which then finds its previews kept.
        if (!askedAgain) withdrawn.abort();
        fallback?.cancel?.(askedAgain);
      },
    };
  };
}
