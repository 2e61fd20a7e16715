// The editor's single source of truth: the open document, its images, the active page, the layer
// selection, the file path, the last outcome and the undo history. Every change of a page goes
// through `updatePage` (refused on a locked page) and every change of its images through
// `updateAssets`, so page locks and undo cover all edits alike.
//
// The document is immutable: a change builds new objects along the changed path only, and
// untouched pages and layers keep their identity. The history's restore rules rely on that.

import { callCommand } from "../../bridge/callCommand";
import { layerImageEntryPath } from "../../document/entryPaths";
import { newLayerId, newPageId } from "../../document/ids";
import type { PrintPreset } from "../../document/paper";
import { clonePage, createPage, createProject, type ProjectDefaults } from "../../document/project";
import {
  MAX_LAYERS,
  MAX_NAME_LENGTH,
  MAX_PAGES,
  type ImageLayer,
  type Layer,
  type LocalizedText,
  type Page,
  type ProjectDocument,
  type ReadingDirection,
  type TextForm,
} from "../../document/schema";
import { cutToUtf16Length } from "../../document/textLimits";
import { defaultPageTemplate } from "../../lib/tavrinok/templates";
import { assetsFromEntries, entriesFromAssets } from "../../project-files/archiveLayout";
import { chooseProjectSavePath } from "../../project-files/projectDialogs";
import { readProjectArchive } from "../../project-files/readProjectArchive";
import { collectRequiredPacks, documentLayers } from "../../project-files/requiredPacks";
import { writeProjectArchive } from "../../project-files/writeProjectArchive";
import { PageHistory, releaseUnused, restoreAllowed, restoredPages, type PageSnapshot, type RecordOptions } from "./pageHistory";
import {
  EMPTY_PAGE_ASSETS,
  copyAssetFile,
  emptyProjectAssets,
  pageAssetFiles,
  pageAssetsOf,
  releaseProjectAssets,
  withPageAssets,
  withPageImage,
  withoutPageAssets,
  withoutPageImages,
  type AssetFile,
  type PageAssets,
  type ProjectAssets,
} from "./projectAssets";
import { STATUS } from "./statusKeys";

export type LayerMove = "front" | "back" | "forward" | "backward";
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
/** What the React hook hands out: the state of its render and every operation. */
export type EditorStoreView = EditorStoreState & EditorStore;

const DUPLICATE_OFFSET_SCREEN_PX = 28;
const COPY_SUFFIX = " copy";

export function activePageOf(project: ProjectDocument): Page {
  return project.pages.find((page) => page.id === project.editor.activePageId) ?? project.pages[0];
}

export function canMoveLayer(layers: readonly Layer[], id: string, move: LayerMove): boolean {
  const index = layers.findIndex((layer) => layer.id === id);
  if (index < 0) return false;
  return move === "front" || move === "forward" ? index < layers.length - 1 : index > 0;
}

function moveTarget(index: number, count: number, move: LayerMove): number {
  switch (move) {
    case "front":
      return count - 1;
    case "back":
      return 0;
    case "forward":
      return index + 1;
    case "backward":
      return index - 1;
  }
}

function moved<T>(items: readonly T[], from: number, to: number): T[] {
  const next = items.slice();
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}

const clampIndex = (index: number, count: number) => Math.min(Math.max(Math.trunc(index), 0), count - 1);

function withFlag<T extends { locked?: boolean; hidden?: boolean }>(item: T, key: "locked" | "hidden", on: boolean): T {
  if (Boolean(item[key]) === on) return item;
  if (on) return { ...item, [key]: true };
  const { [key]: _removed, ...rest } = item;
  return rest as T;
}

function paperOf(page: Page | undefined, project: ProjectDocument): PrintPreset | undefined {
  return page?.template?.printPreset ?? project.editor.standardPaper;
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

  const listeners = new Set<() => void>();

  const history = new PageHistory({
    shownSnapshot: () => ({ pages: project.pages, activePageId: project.editor.activePageId, assets: assetsBeforeWrite ?? assets }),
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

  function recordStep(recordOptions: RecordOptions = {}): void {
    history.record(recordOptions);
    assetsBeforeWrite = null;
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
      releaseUnused(addedPageFiles(current, change(current)), [assets, ...history.heldSnapshots().map((s) => s.assets)]);
      return current;
    }
    const next = change(current);
    if (next === current) return current;
    if (assetsBeforeWrite === null) {
      assetsBeforeWrite = assets;
      scheduleSettle();
    }
    commitAssets(next === EMPTY_PAGE_ASSETS ? withoutPageAssets(assets, page.id) : withPageAssets(assets, page.id, next));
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

  // --- history ------------------------------------------------------------------------------

  function restore(snapshot: PageSnapshot): void {
    // Snapshots hold the document's own (never mutated) lists.
    const pages = restoredPages(project.pages, snapshot) as Page[];
    project = { ...project, pages, editor: { ...project.editor, activePageId: snapshot.activePageId } };
    // The gallery is not history: keep the current uploads.
    const restoredAssets =
      snapshot.assets.uploads === assets.uploads ? snapshot.assets : { pages: snapshot.assets.pages, uploads: assets.uploads };
    assetsBeforeWrite = null;
    commitAssets(restoredAssets);
    selectedIds = [];
    publish();
  }

  // --- selection ----------------------------------------------------------------------------

  function setSelection(ids: readonly string[]): void {
    if (ids.length === selectedIds.length && ids.every((id, i) => id === selectedIds[i])) return;
    selectedIds = ids;
    publish();
  }

  function setSelectedId(id: string | null): void {
    setSelection(id === null ? [] : [id]);
  }

  function toggleSelectedLayer(id: string): void {
    setSelection(selectedIds.includes(id) ? selectedIds.filter((selected) => selected !== id) : [...selectedIds, id]);
  }

  function selectLayer(id: string | null): void {
    setSelectedId(id);
    const layer = id === null ? undefined : activePageOf(project).layers.find((candidate) => candidate.id === id);
    setForm((form) => {
      if (layer?.type === "text") {
        const { fillGradient: _previous, ...rest } = form;
        return {
          ...rest,
          text: layer.text,
          font: layer.font,
          size: layer.size,
          fill: layer.fill,
          ...(layer.fillGradient ? { fillGradient: layer.fillGradient } : {}),
          stroke: layer.stroke,
          strokeWidth: layer.strokeWidth,
          orientation: layer.orientation,
          align: layer.align,
          lineJoin: layer.lineJoin,
        };
      }
      return form.text === "" ? form : { ...form, text: "" };
    });
  }

  // --- layers -------------------------------------------------------------------------------

  function duplicateLayer(layer: Layer): void {
    const page = activePageOf(project);
    if (page.layers.length >= MAX_LAYERS) return;
    const id = newLayerId();
    const offset = DUPLICATE_OFFSET_SCREEN_PX / project.editor.zoom;
    const { locked: _locked, ...unlocked } = layer;
    // The suffix must not push the name past the document's limit.
    const name = cutToUtf16Length(layer.name, MAX_NAME_LENGTH - COPY_SUFFIX.length) + COPY_SUFFIX;
    let copy: Layer = { ...unlocked, id, name, x: layer.x + offset, y: layer.y + offset };
    if (copy.type === "image" && copy.imageFile !== undefined) {
      const path = layerImageEntryPath(page.id, id);
      copy = { ...copy, imageFile: path };
      const source = readAssets().images.get(layer.id);
      if (source) updateAssets((pageAssets) => withPageImage(pageAssets, id, copyAssetFile(source, path)));
    }
    const added = copy;
    if (setLayers((layers) => [...layers, added])) setSelectedId(id);
  }

  function removeLayer(id: string): void {
    const page = activePageOf(project);
    const layer = page.layers.find((candidate) => candidate.id === id);
    if (!layer) return;
    if (layer.locked) {
      reportPageStatus(STATUS.layerLocked);
      return;
    }
    updateAssets((pageAssets) => withoutPageImages(pageAssets, [id]));
    if (!setLayers((layers) => layers.filter((candidate) => candidate.id !== id))) return;
    setSelection(selectedIds.filter((selected) => selected !== id));
    reportPageStatus(STATUS.layerRemoved);
  }

  function removeLayers(ids: readonly string[]): void {
    const wanted = new Set(ids);
    const layers = activePageOf(project).layers.filter((layer) => wanted.has(layer.id));
    const kept = new Set(layers.filter((layer) => !layer.locked).map((layer) => layer.id));
    if (kept.size < layers.length) reportPageStatus(STATUS.layerLocked);
    if (kept.size === 0) return;
    updateAssets((pageAssets) => withoutPageImages(pageAssets, kept));
    if (!setLayers((current) => current.filter((layer) => !kept.has(layer.id)))) return;
    setSelection([]);
    reportPageStatus(STATUS.layerRemoved);
  }

  function reorderLayer(id: string, index: number): void {
    const layers = activePageOf(project).layers;
    const from = layers.findIndex((layer) => layer.id === id);
    if (from < 0) return;
    const to = clampIndex(index, layers.length);
    if (to === from) return;
    setLayers((current) => moved(current, from, to));
  }

  function moveLayerOrder(id: string, move: LayerMove): void {
    const layers = activePageOf(project).layers;
    const index = layers.findIndex((layer) => layer.id === id);
    if (index < 0) return;
    reorderLayer(id, moveTarget(index, layers.length, move));
  }

  /** Lock and hidden flags are no step of their own; an undo brings back the flags of its snapshot. */
  function setLayerFlag(id: string, key: "locked" | "hidden", on: boolean): boolean {
    const page = activePageOf(project);
    if (page.locked) {
      storeStatus(STATUS.pageLocked);
      return false;
    }
    if (!page.layers.some((layer) => layer.id === id)) return false;
    replacePage(page.id, (current) => {
      let changed = false;
      const layers = current.layers.map((layer) => {
        if (layer.id !== id) return layer;
        const next = withFlag(layer, key, on);
        changed ||= next !== layer;
        return next;
      });
      return changed ? { ...current, layers } : current;
    });
    return true;
  }

  function setLayerLocked(id: string, locked: boolean): void {
    setLayerFlag(id, "locked", locked);
  }

  function setLayerHidden(id: string, hidden: boolean): void {
    if (setLayerFlag(id, "hidden", hidden) && hidden) setSelection(selectedIds.filter((selected) => selected !== id));
  }

  function clearPage(): void {
    const page = activePageOf(project);
    if (page.locked) {
      storeStatus(STATUS.pageLocked);
      return;
    }
    const { canvas, template } = defaultPageTemplate(paperOf(page, project) ?? "B5");
    updateAssets(() => EMPTY_PAGE_ASSETS);
    const cleared = updatePage((current) => ({
      id: current.id,
      ...(current.name !== undefined ? { name: current.name } : {}),
      canvas,
      template,
      layers: [],
    }));
    if (!cleared) return;
    setSelection([]);
    reportPageStatus(STATUS.pageCleared);
  }

  // --- pages --------------------------------------------------------------------------------

  function selectPage(pageId: string): void {
    setSelection([]);
    if (project.pages.some((page) => page.id === pageId)) setActivePageId(pageId);
  }

  function stepPage(delta: number): void {
    setSelection([]);
    const index = project.pages.indexOf(activePageOf(project));
    setActivePageId(project.pages[clampIndex(index + delta, project.pages.length)].id);
  }

  function insertPage(page: Page, index: number): void {
    setProject((current) => {
      const pages = current.pages.slice();
      pages.splice(index, 0, page);
      return { ...current, pages, editor: { ...current.editor, activePageId: page.id } };
    });
  }

  function addPage(position?: "start" | string): void {
    if (project.pages.length >= MAX_PAGES) {
      storeStatus(STATUS.pageLimitReached);
      return;
    }
    recordStep();
    const pages = project.pages;
    let index: number;
    if (position === "start") {
      index = 0;
    } else {
      const after = position === undefined ? activePageOf(project) : pages.find((page) => page.id === position);
      index = after ? pages.indexOf(after) + 1 : pages.length;
    }
    const paper = paperOf(position === "start" ? pages[0] : pages[index - 1], project);
    insertPage(createPage(newPageId(), paper), index);
    setSelection([]);
    storeStatus(STATUS.pageAdded);
  }

  function duplicatePage(pageId: string): void {
    if (project.pages.length >= MAX_PAGES) {
      storeStatus(STATUS.pageLimitReached);
      return;
    }
    const index = project.pages.findIndex((page) => page.id === pageId);
    if (index < 0) return;
    const source = project.pages[index];
    const copy = clonePage(source, newPageId());
    recordStep();

    const from = pageAssetsOf(assets, source.id);
    const images = new Map<string, AssetFile>();
    copy.layers.forEach((layer, position) => {
      if (layer.type !== "image" || layer.imageFile === undefined) return;
      const file = from.images.get(source.layers[position].id);
      if (file) images.set(layer.id, copyAssetFile(file, layer.imageFile));
    });
    for (const panel of copy.template?.panels ?? []) {
      const file = from.images.get(panel.id);
      if (panel.imageFile !== undefined && file) images.set(panel.id, copyAssetFile(file, panel.imageFile));
    }
    const copyIf = (file: AssetFile | null, sourcePath: string | undefined, path: string | undefined) =>
      file && sourcePath !== undefined && path !== undefined ? copyAssetFile(file, path) : null;
    const copied: PageAssets = {
      background: copyIf(from.background, source.backgroundFile, copy.backgroundFile),
      images,
      mosaicMask: copyIf(from.mosaicMask, source.mosaic?.maskFile, copy.mosaic?.maskFile),
      mosaicNori: copyIf(from.mosaicNori, source.mosaic?.noriFile, copy.mosaic?.noriFile),
    };
    if (pageAssetFiles(copied).length > 0) commitAssets(withPageAssets(assets, copy.id, copied));

    insertPage(copy, index + 1);
    setSelection([]);
    storeStatus(STATUS.pageDuplicated);
  }

  function removePage(pageId: string): void {
    const index = project.pages.findIndex((page) => page.id === pageId);
    const page = project.pages[index];
    if (page?.locked) {
      storeStatus(STATUS.pageLocked);
      return;
    }
    if (!page || project.pages.length === 1) return;
    recordStep();
    const wasActive = activePageOf(project).id === pageId;
    // The images stay alive in the recorded step; the history releases them when it lets go.
    commitAssets(withoutPageAssets(assets, pageId));
    setProject((current) => {
      const pages = current.pages.filter((candidate) => candidate.id !== pageId);
      const active = wasActive ? (pages[index] ?? pages[index - 1] ?? pages[0]).id : current.editor.activePageId;
      return { ...current, pages, editor: { ...current.editor, activePageId: active } };
    });
    setSelection([]);
    storeStatus(STATUS.pageRemoved);
  }

  function reorderPage(pageId: string, index: number): void {
    const from = project.pages.findIndex((page) => page.id === pageId);
    if (project.pages[from]?.locked) {
      storeStatus(STATUS.pageLocked);
      return;
    }
    if (from < 0) return;
    const to = clampIndex(index, project.pages.length);
    if (to === from) return;
    recordStep();
    setProject((current) => ({ ...current, pages: moved(current.pages, from, to) }));
  }

  function renamePage(pageId: string, name: string): void {
    const page = project.pages.find((candidate) => candidate.id === pageId);
    if (!page) return;
    if (page.locked) {
      storeStatus(STATUS.pageLocked);
      return;
    }
    const trimmed = cutToUtf16Length(name.trim(), MAX_NAME_LENGTH);
    if (trimmed === (page.name ?? "")) return;
    recordStep();
    replacePage(pageId, (current) => {
      if (trimmed !== "") return { ...current, name: trimmed };
      const { name: _removed, ...rest } = current;
      return rest;
    });
  }

  function setPageBackgroundColor(pageId: string, color: string): void {
    const page = project.pages.find((candidate) => candidate.id === pageId);
    if (!page) return;
    if (page.locked) {
      storeStatus(STATUS.pageLocked);
      return;
    }
    const next = color === "" ? undefined : color;
    if (next === page.backgroundColor) return;
    // A continuous colour pick is one step, closed by the caller's endGesture.
    recordStep({ coalesce: true });
    replacePage(pageId, (current) => {
      if (next !== undefined) return { ...current, backgroundColor: next };
      const { backgroundColor: _removed, ...rest } = current;
      return rest;
    });
  }

  function isPageLocked(pageId: string): boolean {
    return project.pages.find((page) => page.id === pageId)?.locked === true;
  }

  function setPageLocked(pageId: string, locked: boolean): void {
    if (!project.pages.some((page) => page.id === pageId)) return;
    replacePage(pageId, (page) => withFlag(page, "locked", locked));
    if (locked && activePageOf(project).id === pageId) setSelection([]);
    storeStatus(locked ? STATUS.pageLocked : STATUS.pageUnlocked);
  }

  // --- project ------------------------------------------------------------------------------

  function setReadingDirection(direction: ReadingDirection): void {
    if (project.readingDirection === direction) return;
    setProject((current) => ({ ...current, readingDirection: direction }));
  }

  function setHasCover(value: boolean): void {
    setProject((current) => {
      const { hasCover: _previous, ...rest } = current;
      // Absent means a cover: only false is stored.
      if (value) return current.hasCover === undefined ? current : rest;
      return current.hasCover === false ? current : { ...rest, hasCover: false };
    });
  }

  function setHasBackCover(value: boolean): void {
    setProject((current) => {
      const { hasBackCover: _previous, ...rest } = current;
      if (value) return current.hasBackCover === true ? current : { ...rest, hasBackCover: true };
      return current.hasBackCover === undefined ? current : rest;
    });
  }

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

  // --- project files --------------------------------------------------------------------------

  /** Keeps the recent-projects list; a list that cannot be written costs nothing else. */
  async function recordRecentProject(path: string): Promise<void> {
    try {
      await callCommand("record_recent_project", { path });
    } catch {
      // The file itself was opened or saved; only the list missed it.
    }
  }

  /** Opens the project at `path`. A file that cannot be read changes nothing. */
  async function openProject(path: string): Promise<void> {
    const archive = await readProjectArchive(path);
    const opened = archive.project;
    // The stored active page is not restored: a project always opens on its first page.
    const next = { ...opened, editor: { ...opened.editor, activePageId: opened.pages[0].id } };
    replaceProject(next, assetsFromEntries(next, archive.entries), path);
    setStatus(STATUS.projectOpened);
    await recordRecentProject(path);
  }

  /**
   * Saves to the current path, asking for one when there is none. Returns the path written, or
   * null when the dialog was cancelled. A failed save leaves the document, path and status alone.
   */
  async function saveProject(names: ReadonlyMap<string, LocalizedText>, onPathChosen?: () => void): Promise<string | null> {
    const destination = currentPath ?? (await chooseProjectSavePath("project.tvk"));
    if (destination === null) return null;
    onPathChosen?.();
    const requiredPacks = collectRequiredPacks(documentLayers(project), project.requiredPacks, names);
    await writeProjectArchive(destination, { project: { ...project, requiredPacks }, entries: await entriesFromAssets(assets) });
    // Writing takes a while and the keys stay live meanwhile: only the pack list of what was written
    // joins the document, so an edit made during the write is not undone.
    setProject((current) => ({ ...current, requiredPacks }));
    setCurrentPath(destination);
    setStatus(STATUS.projectSaved);
    await recordRecentProject(destination);
    return destination;
  }

  /** Replaces the project with a new one on the settings' default paper and gutter. */
  function newProject(): void {
    replaceProject(createProject(projectDefaults ?? undefined), emptyProjectAssets(), null);
    setStatus(STATUS.newProject);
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
    updateAssets,
    readAssets,
    pageAssetsFor,
    commitAssets,
    replaceAssets,
    pageScope,
    setSelectedId,
    toggleSelectedLayer,
    selectLayer,
    duplicateLayer,
    removeLayer,
    removeLayers,
    reorderLayer,
    moveLayerOrder,
    canMoveLayer,
    setLayerLocked,
    setLayerHidden,
    clearPage,
    selectPage,
    stepPage,
    addPage,
    duplicatePage,
    removePage,
    reorderPage,
    renamePage,
    setPageBackgroundColor,
    isPageLocked,
    setPageLocked,
    setReadingDirection,
    setHasCover,
    setHasBackCover,
    setProjectDefaults,
    setCurrentPath,
    replaceProject,
    openProject,
    saveProject,
    newProject,
  };
}
