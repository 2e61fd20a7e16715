// The previews made so far, least recently used first: object URLs of what the workers made, and the
// host's URLs of previews it kept from an earlier run. The encoded bytes are bounded: past the bound
// the oldest previews are let go (object URLs revoked), except those shown right now.

export interface CachedPreview {
  readonly picture: string;
  readonly step: number;
  readonly url: string;
  readonly bytes: number;
  /** An object URL of this cache's own, revoked when the preview is let go; the host's URLs are not. */
  readonly owned: boolean;
}

const entryKey = (picture: string, step: number) => `${step}@${picture}`;

export class PreviewCache {
  // Map order is the recency order: a use moves an entry to the end.
  private readonly entries = new Map<string, CachedPreview>();
  private readonly byPicture = new Map<string, Map<number, CachedPreview>>();
  private readonly pins = new Map<string, number>();
  private total = 0;

  constructor(
    private readonly maxBytes: number,
    private readonly revoke: (url: string) => void = (url) => URL.revokeObjectURL(url),
  ) {}

  get bytes(): number {
    return this.total;
  }

  has(picture: string, step: number): boolean {
    return this.entries.has(entryKey(picture, step));
  }

  /** Whether the picture has any preview. */
  holds(picture: string): boolean {
    return this.byPicture.has(picture);
  }

  /** Adds a preview (replacing one of the same step) and lets go of the oldest past the bound. */
  put(picture: string, step: number, url: string, bytes: number, owned = true): void {
    const key = entryKey(picture, step);
    const previous = this.entries.get(key);
    if (previous) this.remove(key, previous);
    const entry = { picture, step, url, bytes, owned };
    this.entries.set(key, entry);
    let steps = this.byPicture.get(picture);
    if (!steps) this.byPicture.set(picture, (steps = new Map()));
    steps.set(step, entry);
    this.total += bytes;
    this.trim();
  }

  /**
   * The preview to show for `step`: that step, else the nearest finer one, else the finest coarser
   * one; undefined when the picture has none. Marks it as used.
   */
  best(picture: string, step: number): CachedPreview | undefined {
    let exact: CachedPreview | undefined;
    let finer: CachedPreview | undefined;
    let coarser: CachedPreview | undefined;
    for (const entry of this.byPicture.get(picture)?.values() ?? []) {
      if (entry.step === step) exact = entry;
      else if (entry.step > step) finer = !finer || entry.step < finer.step ? entry : finer;
      else coarser = !coarser || entry.step > coarser.step ? entry : coarser;
    }
    const chosen = exact ?? finer ?? coarser;
    if (chosen) this.touch(chosen);
    return chosen;
  }

  /** A shown preview is not let go; pins count, one release per pin. */
  pin(url: string): void {
    this.pins.set(url, (this.pins.get(url) ?? 0) + 1);
  }

  unpin(url: string): void {
    const count = (this.pins.get(url) ?? 0) - 1;
    if (count > 0) this.pins.set(url, count);
    else this.pins.delete(url);
    this.trim();
  }

  /** Lets go of every preview, shown or not (a new project). */
  clear(): void {
    for (const [key, entry] of [...this.entries]) this.remove(key, entry);
    this.pins.clear();
  }

  private touch(entry: CachedPreview): void {
    const key = entryKey(entry.picture, entry.step);
    this.entries.delete(key);
    this.entries.set(key, entry);
  }

  private remove(key: string, entry: CachedPreview): void {
    this.entries.delete(key);
    const steps = this.byPicture.get(entry.picture);
    steps?.delete(entry.step);
    if (steps?.size === 0) this.byPicture.delete(entry.picture);
    this.total -= entry.bytes;
    if (entry.owned) this.revoke(entry.url);
  }

  private trim(): void {
    if (this.total <= this.maxBytes) return;
    // The newest preview stays whatever its size: it was made to be shown.
    const entries = [...this.entries].slice(0, -1);
    for (const [key, entry] of entries) {
      if (this.total <= this.maxBytes) break;
      if (this.pins.has(entry.url)) continue;
      this.remove(key, entry);
    }
  }
}
