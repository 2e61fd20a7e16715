// Previews of the project's pictures at the sizes the stage, the thumbnails and the spread preview
// show them. A view asks for the size it covers on screen and shows the best preview there is
// meanwhile; the originals are never touched, so saving and export read them as they are.

import { heldPictureOf } from "../../document/projectAssets";
import { inAutomationMode } from "../../editor/context/testHandle";
import { hostFirst } from "./hostMadePreviews";
import { PreviewCache } from "./previewCache";
import { PreviewJobs, type MadePreviews, type MakePreviews, type PreviewPriority } from "./previewJobs";
import { canMakePreviews, workerPreviewMaker } from "./previewMaker";
import { previewStep } from "./previewSteps";
import { hostPreviewStore, type PreviewStore, type StoredPreviews } from "./previewStore";

export interface PicturePreviewsOptions {
  make: MakePreviews;
  /** How many pictures are decoded at once. */
  concurrency: number;
  /** The bound on the encoded previews kept. */
  maxBytes: number;
  createUrl?: (blob: Blob) => string;
  revokeUrl?: (url: string) => void;
  /** Where previews are kept between runs, with the host's id of the picture a URL shows. */
  store?: { previews: PreviewStore; pictureOf: (url: string) => Promise<number | null> };
  /** How long a decode waits for the store's answer before it starts anyway. */
  lookupPatienceMs?: number;
}

/** A picture's identity: copies of a picture differ only in their URL's fragment. */
export function pictureKey(url: string): string {
  const hash = url.indexOf("#");
  return hash < 0 ? url : url.slice(0, hash);
}

// Only pictures whose bytes the page or the host serves are previewed: not drawings made in the page.
const PREVIEWED = /^(blob:|[a-z][a-z0-9+.-]*:\/\/)/i;

interface Lookup {
  settled: boolean;
  done: Promise<void>;
  /** The answer, or the end of the moment a decode waits for it, whichever comes first. */
  waited: Promise<void>;
}

const NOTHING_TO_ASK: Lookup = { settled: true, done: Promise.resolve(), waited: Promise.resolve() };
/** How long a decode waits for the store's answer before it starts anyway. */
const LOOKUP_PATIENCE_MS = 100;

export class PicturePreviews {
  private readonly cache: PreviewCache;
  private readonly jobs: PreviewJobs;
  private readonly originals = new Map<string, number>();
  private readonly failed = new Set<string>();
  private readonly listeners = new Map<string, Set<() => void>>();
  private readonly createUrl: (blob: Blob) => string;
  private readonly store: PicturePreviewsOptions["store"];
  private readonly lookupPatienceMs: number;
  /** The pictures asked of the store, once each while they have no preview here. */
  private readonly lookups = new Map<string, Lookup>();
  /** A URL each picture was asked for by: the host's id of the picture is found from it. */
  private readonly urls = new Map<string, string>();
  /** The steps of each picture the store has already, which are not handed to it again. */
  private readonly kept = new Map<string, Set<number>>();

  constructor(options: PicturePreviewsOptions) {
    this.createUrl = options.createUrl ?? ((blob) => URL.createObjectURL(blob));
    this.store = options.store;
    this.lookupPatienceMs = options.lookupPatienceMs ?? LOOKUP_PATIENCE_MS;
    this.cache = new PreviewCache(options.maxBytes, options.revokeUrl);
    const store = options.store;
    const hostMakes = store?.previews.make?.bind(store.previews);
    this.jobs = new PreviewJobs(
      hostMakes && store ? hostFirst(options.make, { pictureOf: store.pictureOf, make: hostMakes }) : options.make,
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

  /**
   * Asks for the preview `shown` would want, unless it is there or on its way: from the previews
   * kept since an earlier run when the picture has none here yet, else made from the picture.
   */
  request(url: string, coveredPx: number, originalPx?: number, priority: PreviewPriority = "stage"): void {
    const step = this.stepFor(url, coveredPx, originalPx);
    if (step === null) return;
    const picture = pictureKey(url);
    if (this.cache.has(picture, step)) return;
    if (!this.urls.has(picture)) this.urls.set(picture, url);
    const lookup = this.lookup(picture, url);
    // Kept previews usually answer within a frame or two, and a decode started meanwhile takes the
    // workers they would be shown without. But the answer takes a read of the whole picture when the
    // host meets it first, so the decode waits only a moment: then whichever comes first is shown,
    // and a decode the kept previews make needless is withdrawn when they come. A picture just made
    // in the page is not held by the host until its hand-over ends: it does not wait at all.
    if (lookup.settled || url.startsWith("blob:")) this.jobs.want(picture, url, step, priority);
    else
      void lookup.waited.then(() => {
        if (!lookup.settled) this.jobs.want(picture, url, step, priority);
      });
    // Asked again once the answer is in: the step may be known to be the original's by then.
    if (!lookup.settled) void lookup.done.then(() => this.request(url, coveredPx, originalPx, priority));
  }

  /** The store's answer for the picture, asked once while the picture has no preview here. */
  private lookup(picture: string, url: string): Lookup {
    const known = this.lookups.get(picture);
    if (known) return known;
    if (!this.store || this.cache.holds(picture)) return NOTHING_TO_ASK;
    const { previews, pictureOf } = this.store;
    const entry: Lookup = {
      settled: false,
      done: pictureOf(url)
        .then((id) => (id === null ? null : previews.find(id)))
        .then(
          (found) => this.receiveStored(picture, found),
          (error: unknown) => console.warn(`no stored previews of ${picture}`, error),
        )
        .finally(() => {
          entry.settled = true;
        }),
      waited: Promise.resolve(),
    };
    entry.waited = Promise.race([
      entry.done,
      new Promise<void>((resolve) => setTimeout(resolve, this.lookupPatienceMs)),
    ]);
    this.lookups.set(picture, entry);
    return entry;
  }

  private receiveStored(picture: string, found: StoredPreviews | null): void {
    if (!found) return;
    if (found.width !== undefined && found.height !== undefined)
      this.originals.set(picture, Math.max(found.width, found.height));
    this.kept.set(picture, new Set(found.previews.map(({ step }) => step)));
    for (const { step, url, size } of found.previews)
      if (!this.cache.has(picture, step)) this.cache.put(picture, step, url, size, false);
    this.jobs.withdraw(picture, (step) => this.cache.has(picture, step));
    this.notify(picture);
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
    if (made.kept) {
      const kept = this.kept.get(picture) ?? new Set<number>();
      for (const { step, url, size } of made.kept) {
        kept.add(step);
        if (!this.cache.has(picture, step)) this.cache.put(picture, step, url, size, false);
      }
      this.kept.set(picture, kept);
    }
    this.notify(picture);
    if (made.previews.length > 0) this.keep(picture, made);
  }

  /** Hands what a worker made to the store, once the host knows the picture. */
  private keep(picture: string, made: MadePreviews): void {
    const url = this.urls.get(picture);
    if (!this.store || !url) return;
    const { previews, pictureOf } = this.store;
    pictureOf(url)
      .then((id) => {
        const kept = this.kept.get(picture);
        const fresh = made.previews.filter(({ step }) => !kept?.has(step));
        if (id === null || fresh.length === 0) return;
        previews.keep(id, fresh);
        const steps = kept ?? new Set<number>();
        for (const { step } of fresh) steps.add(step);
        this.kept.set(picture, steps);
      })
      .catch(() => undefined);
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
      ? new PicturePreviews({
          make: workerPreviewMaker(WORKERS),
          concurrency: WORKERS,
          maxBytes: MAX_BYTES,
          store: { previews: hostPreviewStore(), pictureOf: heldPictureOf },
        })
      : null;
    const previews = shared;
    if (previews && typeof window !== "undefined" && inAutomationMode())
      window.__brindleworkPreviews = { hasPreview: (url) => previews.hasPreview(url) };
  }
  return shared;
}
