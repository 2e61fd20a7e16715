// The editor's single source of truth: the open document, its images, the active page, the layer
// selection, the file path, the last outcome and the undo history. It holds state and the
// facilities that change it; the user operations are commands (../commands) built on them.
// Every change of a page goes through `updatePage` (refused on a locked page) and every change of
// its images through `updateAssets`, so page locks and undo cover all edits alike.
//
// The document is immutable: a change builds new objects along the changed path only, and
// untouched pages and layers keep their identity. The history's restore rules rely on that.

import { newLayerId } from "../../document/ids";
import type { PrintPreset } from "../../document/paper";
import { createProject, type ProjectDefaults } from "../../document/project";
import type { ImageLayer, Layer, Page, ProjectDocument, TextForm } from "../../document/schema";
import type { Editor } from "../commands/editor";
import {
  PageHistory,
  releaseUnused,
  restoreAllowed,
  restoredPages,
  type PageSnapshot,
  type RecordOptions,
} from "./pageHistory";
import {
  EMPTY_PAGE_ASSETS,
  emptyProjectAssets,
  pageAssetFiles,
  pageAssetsOf,
  releaseProjectAssets,
  withPageAssets,
  withoutPageAssets,
  type AssetFile,
  type PageAssets,
  type ProjectAssets,
} from "../../document/projectAssets";
import { STATUS } from "./statusKeys";

export type PageChange = (page: Page) => Page;
export type LayersChange = (layers: Layer[]) => Layer[];
export type PageAssetsChange = (pageAssets: PageAssets) => PageAssets;

export interface PageUpdateOptions extends RecordOptions {
  /**
   * The page to change; the active page when absent. An asynchronous operation passes the page it
   * started on, so that its image and its page change land on the same page.
   */
  pageId?: string;
}

export interface PageTarget {
  pageId?: string;
}

export interface EditorStoreOptions {
  projectDefaults?: ProjectDefaults | null;
  /** Hears every status the store reports by itself (not those passed to setStatus or setPageStatus). */
  onStatus?: (key: string) => void;
}

export interface EditorStoreState {
  readonly project: ProjectDocument;
  readonly assets: ProjectAssets;
  readonly page: Page;
  readonly pageAssets: PageAssets;
  readonly selectedIds: readonly string[];
  readonly selectedId: string | null;
  readonly selected: Layer | null;
  readonly selectedSvgLayer: ImageLayer | null;
  readonly currentPath: string | null;
  readonly status: string;
  /** The paper of new pages and template application: the document's standardPaper. */
  readonly defaultPaper: PrintPreset | undefined;
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  /** Whether a picture is on its way in (read, converted, placed). */
  readonly importing: boolean;
}

/** The page operations of one page, bound when an operation starts. */
export interface PageScope {
  readonly pageId: string;
  updatePage(change: PageChange, options?: RecordOptions): boolean;
  setLayers(change: LayersChange, options?: RecordOptions): boolean;
  updateAssets(change: PageAssetsChange): PageAssets;
  readAssets(): PageAssets;
}

export type EditorStore = ReturnType<typeof createEditorStore>;
/**
 * What the editor hands out: the state of its render, the store's facilities and every command,
 * and `store`, the editor that stays the same object while the view is replaced with every change.
 */
export type EditorStoreView = EditorStoreState & Editor & { readonly store: Editor };

/**
 * How the changes of one running command enter the history: "step" makes one undo step of all of
 * them, "gesture" folds them into the open gesture (closed by the history's endGesture), "none"
 * records nothing.
 */
export type HistoryMode = "step" | "gesture" | "none";

export function activePageOf(project: ProjectDocument): Page {
  return project.pages.find((page) => page.id === project.editor.activePageId) ?? project.pages[0];
}

/** Changes kept outside the history that a replacement of an untitled project would lose. */
function hasWorkOutsideHistory(project: ProjectDocument, assets: ProjectAssets): boolean {
  return (
    (project.uploads?.length ?? 0) > 0 ||
    assets.uploads.size > 0 ||
    project.readingDirection !== "rtl" ||
    project.hasCover !== undefined ||
    project.hasBackCover !== undefined
  );
}

/** Files of `before` that `after` no longer holds, page by page. */
function removedPageFiles(before: ProjectAssets, after: ProjectAssets): AssetFile[] {
  if (before.pages === after.pages) return [];
  const removed: AssetFile[] = [];
  for (const [pageId, pageAssets] of before.pages) {
    const next = after.pages.get(pageId);
    if (next === pageAssets) continue;
    const kept = new Set(next ? pageAssetFiles(next) : []);
    for (const file of pageAssetFiles(pageAssets)) if (!kept.has(file)) removed.push(file);
  }
  return removed;
}

function addedPageFiles(before: PageAssets, after: PageAssets): AssetFile[] {
  const existing = new Set(pageAssetFiles(before));
  return pageAssetFiles(after).filter((file) => !existing.has(file));
}

export function createEditorStore(options: EditorStoreOptions = {}) {
  let projectDefaults = options.projectDefaults ?? null;
  let project = createProject(projectDefaults ?? undefined);
  let assets = emptyProjectAssets();
  let selectedIds: readonly string[] = [];
  let currentPath: string | null = null;
  let status: string = STATUS.ready;

  // The images as the editor showed them before the asset write of the current task: an operation
  // writes its images first and its page second, and the step it records must hold the old images.
  let assetsBeforeWrite: ProjectAssets | null = null;
  // Images replaced or removed during the current task; released at its end unless a step holds them.
  let releaseCandidates: AssetFile[] = [];
  let settleScheduled = false;
  // The history mode of the command running now, and whether it has marked its step yet.
  let commandHistory: { mode: HistoryMode; recorded: boolean } | null = null;

  const listeners = new Set<() => void>();
  // Pictures on their way in (read by the host, decoded, placed): a save waits for them, so that
  // the file it writes holds every picture the editor shows once it has finished.
  const pendingImports = new Set<Promise<unknown>>();

  function trackImport<T>(work: () => Promise<T>): Promise<T> {
    const running = work();
    pendingImports.add(running);
    if (pendingImports.size === 1) publish();
    const done = () => {
      pendingImports.delete(running);
      if (pendingImports.size === 0) publish();
    };
    running.then(done, done);
    return running;
  }

  /** Resolves once no picture is on its way in, including those that start while waiting. */
  async function importsSettled(): Promise<void> {
    while (pendingImports.size > 0) await Promise.allSettled([...pendingImports]);
  }

  const history = new PageHistory({
    shownSnapshot: () => ({
      pages: project.pages,
      activePageId: project.editor.activePageId,
      assets: assetsBeforeWrite ?? assets,
    }),
    currentSnapshot: () => ({ pages: project.pages, activePageId: project.editor.activePageId, assets }),
    heldAssets: () => assets,
    canRestore: (snapshot) => restoreAllowed(project.pages, snapshot),
    restore,
    refused: () => storeStatus(STATUS.pageLocked),
  });

  let state = deriveState();

  function deriveState(): EditorStoreState {
    const page = activePageOf(project);
    const selectedId = selectedIds.length === 1 ? selectedIds[0] : null;
    const selected = selectedId === null ? null : (page.layers.find((layer) => layer.id === selectedId) ?? null);
    return {
      project,
      assets,
      page,
      pageAssets: pageAssetsOf(assets, page.id),
      selectedIds,
      selectedId,
      selected,
      selectedSvgLayer: selected?.type === "image" && selected.svgSource !== undefined ? selected : null,
      currentPath,
      status,
      defaultPaper: project.editor.standardPaper,
      canUndo: history.canUndo,
      canRedo: history.canRedo,
      importing: pendingImports.size > 0,
    };
  }

  function publish(): void {
    state = deriveState();
    for (const listener of [...listeners]) listener();
  }

  history.subscribe(publish);

  function scheduleSettle(): void {
    if (settleScheduled) return;
    settleScheduled = true;
    queueMicrotask(settle);
  }

  function settle(): void {
    settleScheduled = false;
    assetsBeforeWrite = null;
    const candidates = releaseCandidates;
    releaseCandidates = [];
    releaseUnused(candidates, [assets, ...history.heldSnapshots().map((snapshot) => snapshot.assets)]);
  }

  // --- status -------------------------------------------------------------------------------

  function isActivePageLocked(): boolean {
    return activePageOf(project).locked === true;
  }

  /**
   * Stores a key that a store operation reports by itself, and tells onStatus. Feature operations
   * built on the store report through this and reportPageStatus; setStatus and setPageStatus are
   * the plain setters that the editor context wraps.
   */
  function storeStatus(key: string): void {
    status = key;
    publish();
    options.onStatus?.(key);
  }

  /** Reports a key about the active page: on a locked page every outcome reads as the lock. */
  function reportPageStatus(key: string): void {
    storeStatus(isActivePageLocked() ? STATUS.pageLocked : key);
  }

  function setStatus(key: string): void {
    status = key;
    publish();
  }

  function setPageStatus(key: string): void {
    setStatus(isActivePageLocked() ? STATUS.pageLocked : key);
  }

  // --- document -----------------------------------------------------------------------------

  function commitProject(next: ProjectDocument): void {
    if (next === project) return;
    project = next;
    publish();
  }

  function setProject(next: ProjectDocument | ((current: ProjectDocument) => ProjectDocument)): void {
    commitProject(typeof next === "function" ? next(project) : next);
  }

  function setZoom(zoom: number): void {
    if (project.editor.zoom === zoom) return;
    setProject((current) => ({ ...current, editor: { ...current.editor, zoom } }));
  }

  function setForm(next: TextForm | ((form: TextForm) => TextForm)): void {
    setProject((current) => {
      const form = typeof next === "function" ? next(current.editor.form) : next;
      return form === current.editor.form ? current : { ...current, editor: { ...current.editor, form } };
    });
  }

  function replacePage(pageId: string, change: (page: Page) => Page): void {
    setProject((current) => {
      const index = current.pages.findIndex((page) => page.id === pageId);
      if (index < 0) return current;
      const page = current.pages[index];
      const next = change(page);
      if (next === page) return current;
      const pages = current.pages.slice();
      pages[index] = next;
      return { ...current, pages };
    });
  }

  function setActivePageId(pageId: string): void {
    if (project.editor.activePageId === pageId) return;
    setProject((current) => ({ ...current, editor: { ...current.editor, activePageId: pageId } }));
  }

  function targetPage(pageId: string | undefined): Page | undefined {
    if (pageId === undefined) return activePageOf(project);
    return project.pages.find((page) => page.id === pageId);
  }

  function updatePage(change: PageChange, updateOptions: PageUpdateOptions = {}): boolean {
    const page = targetPage(updateOptions.pageId);
    if (!page) return false;
    if (page.locked) {
      storeStatus(STATUS.pageLocked);
      return false;
    }
    const next = change(page);
    // A change that changes nothing records no step.
    if (next !== page) {
      recordStep({ coalesce: updateOptions.coalesce });
      replacePage(page.id, () => next);
    }
    // The page write ends the operation; its images are in the step now.
    assetsBeforeWrite = null;
    return true;
  }

  function setLayers(change: LayersChange, updateOptions: PageUpdateOptions = {}): boolean {
    return updatePage((page) => {
      const layers = change(page.layers);
      return layers === page.layers ? page : { ...page, layers };
    }, updateOptions);
  }

  /**
   * Marks an undo step before a change. Inside a running command the command's history mode
   * decides; elsewhere (the gestures of the tools) the options do.
   */
  function recordStep(recordOptions: RecordOptions = {}): void {
    switch (commandHistory?.mode) {
      case "none":
        return;
      case "gesture":
        history.record({ coalesce: true });
        break;
      case "step":
        // The first change of the command takes the snapshot; the later ones belong to the same step.
        if (commandHistory.recorded) return;
        history.record();
        commandHistory.recorded = true;
        break;
      default:
        history.record(recordOptions);
    }
    assetsBeforeWrite = null;
  }

  /** Runs the synchronous part of a command under its history mode. */
  function withHistoryMode<R>(mode: HistoryMode, run: () => R): R {
    const outer = commandHistory;
    commandHistory = { mode, recorded: false };
    try {
      return run();
    } finally {
      commandHistory = outer;
    }
  }

  // --- images -------------------------------------------------------------------------------

  function commitAssets(next: ProjectAssets): void {
    if (next === assets) return;
    const removed = removedPageFiles(assets, next);
    if (removed.length > 0) {
      releaseCandidates.push(...removed);
      scheduleSettle();
    }
    assets = next;
    publish();
  }

  /** Holds a new value and releases every preview URL of the old one (open and new). */
  function replaceAssets(next: ProjectAssets): void {
    const previous = assets;
    assets = next;
    assetsBeforeWrite = null;
    if (previous !== next) releaseProjectAssets(previous);
    publish();
  }

  function readAssets(target: PageTarget = {}): PageAssets {
    const page = targetPage(target.pageId);
    return page ? pageAssetsOf(assets, page.id) : EMPTY_PAGE_ASSETS;
  }

  function updateAssets(change: PageAssetsChange, target: PageTarget = {}): PageAssets {
    const page = targetPage(target.pageId);
    const current = page ? pageAssetsOf(assets, page.id) : EMPTY_PAGE_ASSETS;
    if (!page || page.locked) {
      if (page?.locked) storeStatus(STATUS.pageLocked);
      // A refused write must not strand the preview URLs of the files it brought.
      releaseUnused(addedPageFiles(current, change(current)), [
        assets,
        ...history.heldSnapshots().map((s) => s.assets),
      ]);
      return current;
    }
    const next = change(current);
    if (next === current) return current;
    if (assetsBeforeWrite === null) {
      assetsBeforeWrite = assets;
      scheduleSettle();
    }
    commitAssets(
      next === EMPTY_PAGE_ASSETS ? withoutPageAssets(assets, page.id) : withPageAssets(assets, page.id, next),
    );
    return next;
  }

  /** Any page's images as last stored; the shared empty value for a page without any. */
  function pageAssetsFor(pageId: string): PageAssets {
    return pageAssetsOf(assets, pageId);
  }

  function pageScope(): PageScope {
    const pageId = activePageOf(project).id;
    return {
      pageId,
      updatePage: (change, recordOptions) => updatePage(change, { ...recordOptions, pageId }),
      setLayers: (change, recordOptions) => setLayers(change, { ...recordOptions, pageId }),
      updateAssets: (change) => updateAssets(change, { pageId }),
      readAssets: () => readAssets({ pageId }),
    };
  }

  // --- selection ----------------------------------------------------------------------------

  function setSelection(ids: readonly string[]): void {
    if (ids.length === selectedIds.length && ids.every((id, i) => id === selectedIds[i])) return;
    selectedIds = ids;
    publish();
  }

  function isPageLocked(pageId: string): boolean {
    return project.pages.find((page) => page.id === pageId)?.locked === true;
  }

  // --- history ------------------------------------------------------------------------------

  function restore(snapshot: PageSnapshot): void {
    // Snapshots hold the document's own (never mutated) lists.
    const pages = restoredPages(project.pages, snapshot) as Page[];
    project = { ...project, pages, editor: { ...project.editor, activePageId: snapshot.activePageId } };
    // The gallery is not history: keep the current uploads.
    const restoredAssets =
      snapshot.assets.uploads === assets.uploads
        ? snapshot.assets
        : { pages: snapshot.assets.pages, uploads: assets.uploads };
    assetsBeforeWrite = null;
    commitAssets(restoredAssets);
    selectedIds = [];
    publish();
  }

  // --- project ------------------------------------------------------------------------------

  /**
   * An untitled project nobody has worked on follows the default paper and gutter of the settings.
   * Work kept outside the history (gallery, reading direction, covers) counts as work.
   */
  function applyUntouchedProjectRule(): void {
    const defaults = projectDefaults;
    if (!defaults || currentPath !== null || history.canUndo || history.canRedo) return;
    if (hasWorkOutsideHistory(project, assets)) return;
    const editor = project.editor;
    if (editor.standardPaper === defaults.paper && editor.standardGutterMm === defaults.gutterMm) return;
    const fresh = createProject(defaults);
    commitProject({ ...fresh, editor: { ...fresh.editor, zoom: editor.zoom } });
  }

  function setProjectDefaults(defaults: ProjectDefaults | null | undefined): void {
    const next = defaults ?? null;
    if (next?.paper === projectDefaults?.paper && next?.gutterMm === projectDefaults?.gutterMm) return;
    projectDefaults = next;
    applyUntouchedProjectRule();
  }

  function setCurrentPath(path: string | null): void {
    if (path === currentPath) return;
    currentPath = path;
    publish();
    applyUntouchedProjectRule();
  }

  /** Open and new: a fresh history, the new images (the old preview URLs released), no selection. */
  function replaceProject(next: ProjectDocument, nextAssets: ProjectAssets, path: string | null): void {
    history.reset();
    replaceAssets(nextAssets);
    project = next;
    selectedIds = [];
    publish();
    setCurrentPath(path);
  }

  /**
   * Shows a project that is still being opened, keeping what it replaces: `commit` then completes
   * the open as `replaceProject` does, `revert` puts the previous project back unchanged (history,
   * images and path included) and lets go of the new images.
   */
  function showProjectTentatively(next: ProjectDocument, nextAssets: ProjectAssets, path: string | null) {
    const previous = { project, assets, selectedIds, assetsBeforeWrite };
    project = next;
    assets = nextAssets;
    assetsBeforeWrite = null;
    selectedIds = [];
    publish();
    return {
      commit(): void {
        history.reset();
        if (previous.assets !== nextAssets) releaseProjectAssets(previous.assets);
        setCurrentPath(path);
      },
      revert(): void {
        ({ project, assets, selectedIds, assetsBeforeWrite } = previous);
        publish();
        if (previous.assets !== nextAssets) releaseProjectAssets(nextAssets);
      },
    };
  }

  applyUntouchedProjectRule();

  return {
    getState: (): EditorStoreState => state,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    history,
    newLayerId,
    setStatus,
    setPageStatus,
    reportStatus: storeStatus,
    reportPageStatus,
    setProject,
    setZoom,
    setForm,
    updatePage,
    setLayers,
    replacePage,
    setActivePageId,
    recordStep,
    withHistoryMode,
    updateAssets,
    readAssets,
    pageAssetsFor,
    commitAssets,
    replaceAssets,
    pageScope,
    setSelection,
    isPageLocked,
    setProjectDefaults,
    setCurrentPath,
    replaceProject,
    showProjectTentatively,
    currentProjectDefaults: (): ProjectDefaults | null => projectDefaults,
    trackImport,
    importsSettled,
  };
}
