// The mosaic tool's controller: the painter bound to the active page, its preview ground, and what
// the panel, the stage and the header read of it.

import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import type { ImageLayer, Layer } from "../document/schema";
import { mosaicSettingsOf, type MosaicFilterSettings } from "./mosaicFilters";
import { rasterBubblePartSource, rasterImageSource } from "../rendering";
import type { EditorStoreView } from "../editor/store/editorStore";
import type { ResolveLayerSrc } from "../lettering";
import type { PackRegistry } from "../packs";
import { loadImage } from "../shared/loadImage";
import type { MosaicSettingsPatch } from "./mosaicCommands";
import type { MosaicSubTool } from "./mosaicLimits";
import { MosaicPainter, type MosaicBitmap, type PagePoint } from "./mosaicPainter";
import { useMosaicPreview } from "./useMosaicPreview";
import { useNearbyGroundPreviews } from "./useNearbyGroundPreviews";

export interface MosaicController {
  tool: MosaicSubTool;
  setTool: (tool: MosaicSubTool) => void;
  brushSize: number;
  setBrushSize: (size: number) => void;
  noriSize: number;
  setNoriSize: (size: number) => void;
  settings: MosaicFilterSettings;
  updateSettings: (patch: MosaicSettingsPatch) => void;
  /** The page has a mask or a bar bitmap. */
  hasContent: boolean;
  /** Undo, redo and clear are off on a locked page, whose bitmaps the store would not take. */
  canUndo: boolean;
  canRedo: boolean;
  canClear: boolean;
  groundPending: boolean;
  setOverlayCanvas: (canvas: HTMLCanvasElement | null) => void;
  beginStroke: (point: PagePoint) => void;
  moveStroke: (point: PagePoint) => void;
  endStroke: (point?: PagePoint) => void;
  undo: () => void;
  redo: () => void;
  clear: () => void;
}

export interface MosaicControllerInputs {
  editor: EditorStoreView;
  /** The mosaic tool is the current tool. */
  active: boolean;
  resolveLayerSrc?: ResolveLayerSrc;
  registry?: Pick<PackRegistry, "ids" | "assetCategories">;
}

/**
 * The stored bitmap, decoded before it is drawn: an image drawn undecoded is decoded in the drawing
 * call, which for a page-size bitmap holds the script thread far longer than a frame.
 */
async function decodedImage(src: string): Promise<HTMLImageElement> {
  const image = await loadImage(src);
  // A web view that cannot decode ahead still draws it, decoding as it draws.
  await image.decode?.().catch(() => undefined);
  return image;
}

const NO_CATEGORIES = new Map();
const NO_PACKS = new Set<string>();

export function useMosaicController({
  editor,
  active,
  resolveLayerSrc,
  registry,
}: MosaicControllerInputs): MosaicController {
  // The store's own reader and runner keep their identity for the editor's life.
  const { getState, run } = editor;
  const painter = useMemo(
    () =>
      new MosaicPainter({
        decode: decodedImage,
        commit: (bitmap: MosaicBitmap, png: Blob | null, pageId: string | null) => {
          // A commit that finished after another page became active belongs to no page now.
          if (pageId === null || getState().page.id !== pageId) return;
          if (bitmap === "mask") run("setMosaicMask", png);
          else run("setMosaicNori", png);
        },
      }),
    [getState, run],
  );
  const canUndoStack = useSyncExternalStore(painter.history.subscribe, () => painter.history.canUndo);
  const canRedoStack = useSyncExternalStore(painter.history.subscribe, () => painter.history.canRedo);
  const [tool, setToolState] = useState<MosaicSubTool>(painter.tool);
  const [brushSize, setBrushState] = useState(painter.brushSize);
  const [noriSize, setNoriState] = useState(painter.noriSize);

  const { page, pageAssets } = editor;
  const { width, height } = page.canvas;
  const maskFile = page.mosaic?.maskFile !== undefined ? pageAssets.mosaicMask : null;
  const noriFile = page.mosaic?.noriFile !== undefined ? pageAssets.mosaicNori : null;

  // The canvases follow the page: reloaded when another page becomes active or its bitmaps are
  // replaced (document undo, opening a project), except for the painter's own last commit.
  const seen = useRef<{ mask: unknown; nori: unknown }>({ mask: undefined, nori: undefined });
  useEffect(() => {
    const entered = painter.pageId !== page.id;
    if (entered) {
      painter.enterPage(page.id, width, height);
      seen.current = { mask: undefined, nori: undefined };
    }
    let reloaded = false;
    for (const [bitmap, file] of [
      ["mask", maskFile],
      ["nori", noriFile],
    ] as const) {
      if (seen.current[bitmap] === file) continue;
      seen.current[bitmap] = file;
      if (!entered && painter.isOwnCommit(bitmap, file?.picture.blob ?? null)) continue;
      reloaded = true;
      void painter.load(bitmap, file?.previewUrl ?? null, width, height);
    }
    if (!reloaded) painter.resize(width, height);
  }, [painter, page.id, maskFile, noriFile, width, height]);

  const settings = useMemo(() => mosaicSettingsOf(page), [page]);
  const resolvers = useMemo(() => {
    const installed = registry?.ids ?? NO_PACKS;
    const categories = registry?.assetCategories ?? NO_CATEGORIES;
    const pageImages = rasterImageSource(editor.assets, installed, categories)(page.id);
    return {
      assetCategories: categories,
      resolveImageSrc: async (layer: ImageLayer) => resolveLayerSrc?.(layer as Layer) ?? pageImages(layer),
      resolveBubblePartSrc: rasterBubblePartSource(installed),
    };
  }, [registry, editor.assets, page.id, resolveLayerSrc]);
  const hasContent = maskFile !== null || noriFile !== null;
  const preview = useMosaicPreview(page, pageAssets, settings, active || maskFile !== null, resolvers);
  useNearbyGroundPreviews(editor.project.pages, page.id, editor.assets);
  const { effectedRef, version } = preview;
  useEffect(() => {
    painter.ground = effectedRef.current;
    painter.redraw();
  }, [painter, effectedRef, version]);

  const locked = page.locked === true;
  // Read at the call: a stroke or a step that lands as the page gets locked is refused.
  const lockedNow = useCallback(() => getState().page.locked === true, [getState]);

  const setTool = useCallback(
    (next: MosaicSubTool) => {
      painter.setTool(next);
      setToolState(next);
    },
    [painter],
  );
  const setBrushSize = useCallback((size: number) => setBrushState(painter.setBrushSize(size)), [painter]);
  const setNoriSize = useCallback((size: number) => setNoriState(painter.setNoriSize(size)), [painter]);
  const updateSettings = useCallback((patch: MosaicSettingsPatch) => void run("updateMosaicSettings", patch), [run]);
  const setOverlayCanvas = useCallback(
    (canvas: HTMLCanvasElement | null) => painter.setOverlayCanvas(canvas),
    [painter],
  );
  const beginStroke = useCallback(
    (point: PagePoint) => {
      if (!lockedNow()) painter.beginStroke(point);
    },
    [painter, lockedNow],
  );
  const moveStroke = useCallback((point: PagePoint) => painter.moveStroke(point), [painter]);
  const endStroke = useCallback((point?: PagePoint) => painter.endStroke(point), [painter]);
  // On a locked page the canvases would move while the page kept its bitmaps.
  const undo = useCallback(() => {
    if (!lockedNow()) painter.undo();
  }, [painter, lockedNow]);
  const redo = useCallback(() => {
    if (!lockedNow()) painter.redo();
  }, [painter, lockedNow]);
  const clear = useCallback(() => {
    if (!lockedNow()) painter.clear();
  }, [painter, lockedNow]);

  return useMemo(
    () => ({
      tool,
      setTool,
      brushSize,
      setBrushSize,
      noriSize,
      setNoriSize,
      settings,
      updateSettings,
      hasContent,
      canUndo: canUndoStack && !locked,
      canRedo: canRedoStack && !locked,
      canClear: hasContent && !locked,
      groundPending: preview.pending,
      setOverlayCanvas,
      beginStroke,
      moveStroke,
      endStroke,
      undo,
      redo,
      clear,
    }),
    [
      tool,
      setTool,
      brushSize,
      setBrushSize,
      noriSize,
      setNoriSize,
      settings,
      updateSettings,
      hasContent,
      canUndoStack,
      canRedoStack,
      locked,
      preview.pending,
      setOverlayCanvas,
      beginStroke,
      moveStroke,
      endStroke,
      undo,
      redo,
      clear,
    ],
  );
}
