// Previews of the project's pictures at the sizes the stage, the thumbnails and the spread preview
// show them. A view asks for the size it covers on screen and shows the best preview there is
// meanwhile; the originals are never touched, so saving and export read them as they are.

import { inAutomationMode } from "../../editor/context/testHandle";
import { PreviewCache } from "./previewCache";
import { PreviewJobs, type MadePreviews, type MakePreviews, type PreviewPriority } from "./previewJobs";
import { canMakePreviews, workerPreviewMaker } from "./previewMaker";
import { previewStep } from "./previewSteps";

export interface PicturePreviewsOptions {
  make: MakePreviews;
  /** How many pictures are decoded at once. */
  concurrency: number;
  /** The bound on the encoded previews kept. */
  maxBytes: number;
  createUrl?: (blob: Blob) => string;
  revokeUrl?: (url: string) => void;
}

/** A picture's identity: copies of a picture differ only in their URL's fragment. */
export function pictureKey(url: string): string {
  const hash = url.indexOf("#");
  return hash < 0 ? url : url.slice(0, hash);
}

// Only pictures whose bytes the page or the host serves are previewed: not drawings made in the page.
const PREVIEWED = /^(blob:|[a-z][a-z0-9+.-]*:\/\/)/i;

export class PicturePreviews {
  private readonly cache: PreviewCache;
  private readonly jobs: PreviewJobs;
  private readonly originals = new Map<string, number>();
  private readonly failed = new Set<string>();
  private readonly listeners = new Map<string, Set<() => void>>();
  private readonly createUrl: (blob: Blob) => string;

  constructor(options: PicturePreviewsOptions) {
    this.createUrl = options.createUrl ?? ((blob) => URL.createObjectURL(blob));
    this.cache = new PreviewCache(options.maxBytes, options.revokeUrl);
    this.jobs = new PreviewJobs(
      options.make,
      options.concurrency,
      {
        made: (picture, made) => this.receive(picture, made),
        failed: (picture, error) => {
          console.warn(`no preview of ${picture}`, error);
          // Shown from its original from now on.
          this.failed.add(picture);
          this.notify(picture);
        },
      },
      // What is made ahead never pushes out what was made for the user.
      {
        hasRoom: () => this.cache.bytes < options.maxBytes / 2,
        // A view that shows a picture listens for its previews.
        shown: (picture) => this.listeners.has(picture),
      },
    );
  }

  /** Whether some preview of the picture at `url` is made. */
  hasPreview(url: string): boolean {
    return this.cache.holds(pictureKey(url));
  }

  /** Forgets the previews asked for ahead that have not started, before asking again in a new order. */
  withdrawAhead(): void {
    this.jobs.withdrawAhead();
  }

  /** The step `url` would be shown at, or null for the original. */
  private stepFor(url: string, coveredPx: number, originalPx?: number): number | null {
    const picture = pictureKey(url);
    if (!PREVIEWED.test(url) || this.failed.has(picture)) return null;
    return previewStep(coveredPx, originalPx ?? this.originals.get(picture));
  }

  /**
   * What to show for the picture at `url` covering `coveredPx` device pixels on its longer side: a
   * preview (the wanted one, else the nearest there is), the original where no preview is smaller,
   * or null while the picture has no preview yet.
   */
  shown(url: string, coveredPx: number, originalPx?: number): string | null {
    const step = this.stepFor(url, coveredPx, originalPx);
    if (step === null) return url;
    return this.cache.best(pictureKey(url), step)?.url ?? null;
  }

  /** Asks for the preview `shown` would want, unless it is there or on its way. */
  request(url: string, coveredPx: number, originalPx?: number, priority: PreviewPriority = "stage"): void {
    const step = this.stepFor(url, coveredPx, originalPx);
    if (step === null) return;
    const picture = pictureKey(url);
    if (!this.cache.has(picture, step)) this.jobs.want(picture, url, step, priority);
  }

  /** The exact preview for the size (or the original), once it is made; pinned until `release`. */
  async acquire(url: string, coveredPx: number, originalPx?: number): Promise<{ url: string; release: () => void }> {
    const picture = pictureKey(url);
    for (;;) {
      const step = this.stepFor(url, coveredPx, originalPx);
      if (step === null) return { url, release: () => undefined };
      const best = this.cache.best(picture, step);
      if (best?.step === step) {
        this.cache.pin(best.url);
        return { url: best.url, release: () => this.cache.unpin(best.url) };
      }
      const changed = new Promise<void>((resolve) => {
        const stop = this.subscribe(picture, () => {
          stop();
          resolve();
        });
      });
      this.request(url, coveredPx, originalPx);
      await changed;
    }
  }

  /** Calls `listener` whenever what the picture can be shown from changes. */
  subscribe(url: string, listener: () => void): () => void {
    const picture = pictureKey(url);
    let set = this.listeners.get(picture);
    if (!set) this.listeners.set(picture, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0 && this.listeners.get(picture) === set) this.listeners.delete(picture);
    };
  }

  pin(previewUrl: string): void {
    this.cache.pin(previewUrl);
  }

  unpin(previewUrl: string): void {
    this.cache.unpin(previewUrl);
  }

  private receive(picture: string, made: MadePreviews): void {
    this.originals.set(picture, Math.max(made.width, made.height));
    for (const { step, blob } of made.previews) this.cache.put(picture, step, this.createUrl(blob), blob.size);
    this.notify(picture);
  }

  private notify(picture: string): void {
    for (const listener of [...(this.listeners.get(picture) ?? [])]) listener();
  }
}

// Print-size pictures take a second or more each to decode, so a page's pictures (four panels, say)
// are decoded side by side, on half the cores; each decode holds the whole picture's pixels meanwhile
// (192 MB at 6000 × 8000) and each worker its own script heap, hence four at most.
const WORKERS = Math.max(1, Math.min(4, Math.floor((globalThis.navigator?.hardwareConcurrency ?? 2) / 2)));
// Encoded previews kept: the pictures of several pages at screen size, and every page's thumbnails.
const MAX_BYTES = 256 * 1024 * 1024;

let shared: PicturePreviews | null | undefined;

declare global {
  interface Window {
    /** In automation mode: whether a picture has a preview yet, for tests of what is made ahead. */
    __brindleworkPreviews?: { hasPreview(url: string): boolean };
  }
}

/** The interface's previews; null where the web view cannot make them off the script thread. */
export function picturePreviews(): PicturePreviews | null {
  if (shared === undefined) {
    shared = canMakePreviews()
      ? new PicturePreviews({ make: workerPreviewMaker(WORKERS), concurrency: WORKERS, maxBytes: MAX_BYTES })
      : null;
    const previews = shared;
    if (previews && typeof window !== "undefined" && inAutomationMode())
      window.__brindleworkPreviews = { hasPreview: (url) => previews.hasPreview(url) };
  }
  return shared;
}
