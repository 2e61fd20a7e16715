// The stage tool as the canvas controller holds it: one tool for the editor's life, its layer
// states bound to the editor, the crop mode of a layer and the snap lines of the page.

import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore, type PointerEvent } from "react";
import { printRects } from "../../../document/paper";
import type { ImageLayer, Layer, PageTemplate } from "../../../document/schema";
import type { EditorRefs } from "../../context/EditorContext";
import type { EditorStoreView } from "../../store/editorStore";
import type { CropHandle } from "../../store/layerGeometry";
import { buildSnapLines, type SnapLines } from "../snapping";
import { pressCropHandle, pressHandle, pressLayer, type HandleMode, type LayerToolContext } from "./layerStates";
import { pressPanelPicture, type PanelPictureContext } from "./panelPictureStates";
import { StageTool, type StageToolView, type ToolPointer } from "./stageTool";

/** The page background's one panel, whose placement is the page's background transform. */
const BACKGROUND_PANEL_ID = "background";

export const CROP_STATUS = { on: "editor.status.cropOn", off: "editor.status.cropOff" } as const;

/** What the stage calls: presses on its elements, and every move and release in the viewport. */
export interface StagePointerTool {
  pointerDown(event: PointerEvent<HTMLElement>, layer: Layer): void;
  handleDown(event: PointerEvent<HTMLElement>, layer: Layer, mode: HandleMode): void;
  cropHandleDown(event: PointerEvent<HTMLElement>, layer: ImageLayer, handle: CropHandle): void;
  /** A press inside the panels, seen before the panel slot's own: a panel's picture starts to move. */
  panelPressCapture(event: PointerEvent<HTMLElement>): void;
  /** Whether a running state took the move (else the stage may pan). */
  pointerMove(event: ToolPointer): boolean;
  pointerUp(event: ToolPointer): boolean;
  pointerCancel(event: ToolPointer): boolean;
}

export interface StageToolController extends StagePointerTool {
  view: StageToolView;
  snapLines: SnapLines;
  enterCrop(layer: Layer): void;
  exitCrop(): void;
  /** The tool itself, for states that other features add. */
  tool: StageTool;
}

export interface StageToolInputs {
  editor: EditorStoreView;
  refs: EditorRefs;
  /** The mosaic tool is active, or panel editing runs: either ends crop mode. */
  cropSuspended: boolean;
  /** The page background as a one-panel template, on a page without template. */
  backgroundTemplate: PageTemplate | null;
}

const isEditableTarget = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));

function capture(event: PointerEvent<HTMLElement>): void {
  event.preventDefault();
  event.stopPropagation();
  event.currentTarget.setPointerCapture?.(event.pointerId);
}

export function useStageTool({ editor, refs, cropSuspended, backgroundTemplate }: StageToolInputs): StageToolController {
  // Handlers read the store, never a render's copy, so that fast moves build on the last write.
  const store = useRef(editor);
  store.current = editor;
  const tool = useMemo(
    () =>
      new StageTool({
        endGesture: () => store.current.history.endGesture(),
        cancelGesture: () => store.current.history.cancelGesture(),
      }),
    [],
  );
  const view = useSyncExternalStore(tool.subscribe, tool.getView);

  const { page } = editor;
  const { canvas, template } = page;
  const preset = template?.printPreset;
  const panels = template?.panels;
  // Rebuilt only when the page's canvas, print rectangles or panels change.
  const snapLines = useMemo(
    () => buildSnapLines(canvas, preset ? printRects(preset, canvas) : null, panels),
    [canvas, preset, panels],
  );
  const lines = useRef(snapLines);
  lines.current = snapLines;

  const context = useMemo<LayerToolContext>(
    () => ({
      tool,
      stageElement: () => refs.stageRef.current,
      zoom: () => store.current.getState().project.editor.zoom,
      layers: () => store.current.getState().page.layers,
      selectedIds: () => store.current.getState().selectedIds,
      snapLines: () => lines.current,
      transform: (records) => void store.current.transformLayers(records),
      selectLayer: (id) => store.current.selectLayer(id),
      toggleSelectedLayer: (id) => store.current.toggleSelectedLayer(id),
    }),
    [tool, refs],
  );

  const pictureTemplate = useRef(backgroundTemplate);
  pictureTemplate.current = editor.page.template ?? backgroundTemplate;
  const pictureContext = useMemo<PanelPictureContext>(
    () => ({
      tool,
      zoom: () => store.current.getState().project.editor.zoom,
      snapLines: () => lines.current,
      panel: (panelId) => pictureTemplate.current?.panels.find((panel) => panel.id === panelId),
      update: (panelId, patch) => {
        if (panelId === BACKGROUND_PANEL_ID && !store.current.getState().page.template) store.current.updateBackgroundTransform(patch);
        else store.current.updatePanel(panelId, patch);
      },
    }),
    [tool],
  );
  const panelPressCapture = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      if (event.button !== 0 || store.current.getState().page.locked) return;
      const slot = (event.target as Element | null)?.closest?.<HTMLElement>("[data-panel-id]");
      // Buttons inside a panel (its empty-panel button, for one) keep their own press.
      if (!slot || (event.target as Element).closest("button")) return;
      if (pressPanelPicture(pictureContext, event, slot.dataset.panelId ?? "")) slot.setPointerCapture?.(event.pointerId);
    },
    [pictureContext],
  );

  const pointerDown = useCallback(
    (event: PointerEvent<HTMLElement>, layer: Layer) => {
      if (event.button !== 0 || layer.locked) return;
      event.stopPropagation();
      if (!event.shiftKey) event.currentTarget.setPointerCapture?.(event.pointerId);
      pressLayer(context, event, layer);
    },
    [context],
  );
  const handleDown = useCallback(
    (event: PointerEvent<HTMLElement>, layer: Layer, mode: HandleMode) => {
      if (event.button !== 0) return;
      capture(event);
      pressHandle(context, event, layer, mode);
    },
    [context],
  );
  const cropHandleDown = useCallback(
    (event: PointerEvent<HTMLElement>, layer: ImageLayer, handle: CropHandle) => {
      if (event.button !== 0) return;
      capture(event);
      pressCropHandle(context, event, layer, handle);
    },
    [context],
  );

  const enterCrop = useCallback(
    (layer: Layer) => {
      if (layer.locked || layer.type !== "image") return;
      tool.show({ croppingLayerId: layer.id });
      store.current.setPageStatus(CROP_STATUS.on);
    },
    [tool],
  );
  const exitCrop = useCallback(() => {
    tool.show({ croppingLayerId: null, guides: [] });
    store.current.setPageStatus(CROP_STATUS.off);
  }, [tool]);

  // Crop mode ends by itself when its layer goes, stops being a picture or the only selection.
  const croppingId = view.croppingLayerId;
  const cropped = croppingId ? page.layers.find((layer) => layer.id === croppingId) : undefined;
  const cropStillValid = cropped?.type === "image" && editor.selectedId === croppingId && !cropSuspended;
  useEffect(() => {
    if (croppingId !== null && !cropStillValid) tool.show({ croppingLayerId: null, guides: [] });
  }, [croppingId, cropStillValid, tool]);

  useEffect(() => {
    if (croppingId === null) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.ctrlKey || event.metaKey || event.altKey || isEditableTarget(event.target)) return;
      event.preventDefault();
      exitCrop();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [croppingId, exitCrop]);

  // Shift is followed through the keyboard while a drag runs; a stretch reads it between moves.
  const dragging = view.gesture !== null;
  useEffect(() => {
    if (!dragging) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Shift") tool.shiftChanged(event.type === "keydown");
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("keyup", onKey);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("keyup", onKey);
    };
  }, [dragging, tool]);

  // Another page under a running drag: the drag ends there.
  const pageId = page.id;
  useEffect(() => () => tool.finishAll(), [pageId, tool]);

  const pointerMove = useCallback((event: ToolPointer) => tool.pointerMove(event), [tool]);
  const pointerUp = useCallback((event: ToolPointer) => tool.pointerUp(event), [tool]);
  const pointerCancel = useCallback((event: ToolPointer) => tool.pointerCancel(event), [tool]);

  return useMemo(
    () => ({ view, snapLines, tool, pointerDown, handleDown, cropHandleDown, panelPressCapture, pointerMove, pointerUp, pointerCancel, enterCrop, exitCrop }),
    [view, snapLines, tool, pointerDown, handleDown, cropHandleDown, panelPressCapture, pointerMove, pointerUp, pointerCancel, enterCrop, exitCrop],
  );
}
