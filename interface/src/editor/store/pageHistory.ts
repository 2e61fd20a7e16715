// The editor's undo history: whole snapshots of the pages with their images, 50 steps deep.
// Snapshots are references to immutable values, so a step costs a few references.

import type { Page } from "../../document/schema";
import {
  pagePreviewUrls,
  releaseAssetFile,
  pageAssetFiles,
  type AssetFile,
  type ProjectAssets,
} from "../../document/projectAssets";
import { UndoStack } from "./undoStack";

export const HISTORY_DEPTH = 50;

export interface PageSnapshot {
  readonly pages: readonly Page[];
  readonly activePageId: string;
  readonly assets: ProjectAssets;
}

/** What the history needs from the store that owns it. */
export interface PageHistoryHost {
  /** The pages and images as the editor currently shows them, before the change being recorded. */
  shownSnapshot(): PageSnapshot;
  /** The latest pages and images. */
  currentSnapshot(): PageSnapshot;
  /** The images the store holds now. */
  heldAssets(): ProjectAssets;
  canRestore(snapshot: PageSnapshot): boolean;
  restore(snapshot: PageSnapshot): void;
  /** An undo or redo was refused because of a locked page. */
  refused(): void;
}

export interface RecordOptions {
  /** All changes of one continuous gesture make a single step, closed by endGesture. */
  coalesce?: boolean;
}

export class PageHistory {
  private readonly stack: UndoStack<PageSnapshot>;
  private gestureOpen = false;
  // A snapshot on its way back into the editor counts as in use while the stacks move.
  private incoming: PageSnapshot | null = null;

  constructor(private readonly host: PageHistoryHost) {
    this.stack = new UndoStack<PageSnapshot>(HISTORY_DEPTH, (dropped, held) => this.releaseDropped(dropped, held));
  }

  get canUndo(): boolean {
    return this.stack.canUndo;
  }

  get canRedo(): boolean {
    return this.stack.canRedo;
  }

  get gestureIsOpen(): boolean {
    return this.gestureOpen;
  }

  /** Every snapshot the history holds, undo stack first. */
  heldSnapshots(): PageSnapshot[] {
    return this.stack.held();
  }

  readonly subscribe = (listener: () => void): (() => void) => this.stack.subscribe(listener);

  record(options: RecordOptions = {}): void {
    const coalesce = options.coalesce === true;
    if (coalesce && this.gestureOpen) return;
    this.gestureOpen = coalesce;
    this.stack.save(this.host.shownSnapshot());
  }

  /**
   * Calls off the open gesture: its step is forgotten, as if it had not started. The caller has
   * already put back what the gesture changed.
   */
  cancelGesture(): void {
    if (!this.gestureOpen) return;
    this.gestureOpen = false;
    this.stack.discardNewest();
  }

  endGesture(): void {
    this.gestureOpen = false;
  }

  undo(): boolean {
    return this.step(this.stack.peekUndo(), (current) => this.stack.undo(current));
  }

  redo(): boolean {
    return this.step(this.stack.peekRedo(), (current) => this.stack.redo(current));
  }

  reset(): void {
    this.gestureOpen = false;
    this.stack.reset();
  }

  private step(next: PageSnapshot | undefined, move: (current: PageSnapshot) => PageSnapshot | undefined): boolean {
    if (!next) return false;
    // A refused step stays available, for instance for after the page is unlocked.
    if (!this.host.canRestore(next)) {
      this.host.refused();
      return false;
    }
    this.gestureOpen = false;
    this.incoming = next;
    try {
      move(this.host.currentSnapshot());
    } finally {
      this.incoming = null;
    }
    this.host.restore(next);
    return true;
  }

  /** Releases the page-image URLs of a dropped snapshot that nothing can show again. Upload URLs belong to the gallery. */
  private releaseDropped(dropped: PageSnapshot, held: readonly PageSnapshot[]): void {
    const inUse = [this.host.heldAssets(), ...held.map((snapshot) => snapshot.assets)];
    if (this.incoming) inUse.push(this.incoming.assets);
    if (inUse.includes(dropped.assets)) return;
    releaseUnused(droppedFiles(dropped.assets), inUse);
  }
}

function droppedFiles(assets: ProjectAssets): AssetFile[] {
  const files: AssetFile[] = [];
  for (const pageAssets of assets.pages.values()) files.push(...pageAssetFiles(pageAssets));
  return files;
}

/** Releases each file whose preview URL none of the given values shows. */
export function releaseUnused(files: readonly AssetFile[], inUse: readonly ProjectAssets[]): void {
  if (files.length === 0) return;
  const urlSets = [...new Set(inUse)].map(pagePreviewUrls);
  for (const file of files) {
    if (!urlSets.some((urls) => urls.has(file.previewUrl))) releaseAssetFile(file);
  }
}

// Restore rules. A page counts as changed when any of these fields is another value; unchanged
// fields are the very same immutable values, so identity decides. The ground colour counts too:
// a locked page refuses every edit, and undo must not repaint it behind the lock.
const COMPARED_FIELDS = [
  "layers",
  "template",
  "canvas",
  "backgroundFile",
  "backgroundTransform",
  "mosaic",
  "name",
  "backgroundColor",
] as const;

export function pageChangedSince(current: Page, snapshot: Page): boolean {
  if (current === snapshot) return false;
  return COMPARED_FIELDS.some((field) => current[field] !== snapshot[field]);
}

/** Refused when a locked page would be deleted or changed. */
export function restoreAllowed(currentPages: readonly Page[], snapshot: PageSnapshot): boolean {
  if (!currentPages.some((page) => page.locked)) return true;
  const snapshotPages = new Map(snapshot.pages.map((page) => [page.id, page]));
  for (const page of currentPages) {
    if (!page.locked) continue;
    const before = snapshotPages.get(page.id);
    if (!before || pageChangedSince(page, before)) return false;
  }
  return true;
}

/** The snapshot's pages, each with the lock flag of its current version; lock flags are not history. */
export function restoredPages(currentPages: readonly Page[], snapshot: PageSnapshot): readonly Page[] {
  // Without any lock on either side the snapshot's list is restored as it is, identity included.
  if (!currentPages.some((page) => page.locked) && !snapshot.pages.some((page) => page.locked)) return snapshot.pages;
  const current = new Map(currentPages.map((page) => [page.id, page]));
  return snapshot.pages.map((page) => {
    const now = current.get(page.id);
    if (!now || Boolean(now.locked) === Boolean(page.locked)) return page;
    if (now.locked) return { ...page, locked: true };
    const { locked: _unlocked, ...unlocked } = page;
    return unlocked;
  });
}
