// The stage tool as the canvas controller holds it: one tool for the editor's life, its layer
// states bound to the editor, the crop mode of a layer and the snap lines of the page.

import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore, type PointerEvent } from "react";
import { printRects } from "../../../document/paper";
import type { ImageLayer, Layer, PageTemplate } from "../../../document/schema";
import { useEditorAssembly } from "../../assembly/editorFeatures";
import type { EditorRefs } from "../../context/EditorContext";
import type { EditorStoreView } from "../../store/editorStore";
import type { CropHandle } from "../../store/layerGeometry";
import { buildSnapLines, type SnapLines } from "../snapping";
import { pressCropHandle, pressHandle, pressLayer, type HandleMode, type LayerToolContext } from "./layerStates";
import {
  pressPanelCropHandle,
  pressPanelHandle,
  pressPanelPicture,
  wheelPanelPicture,
  type PanelPictureContext,
} from "./panelPictureStates";
import type { PanelHandle } from "./panelPictureTransforms";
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
  /** A press on a handle of the panel controls. */
  panelHandleDown(event: PointerEvent<HTMLElement>, panelId: string, handle: PanelHandle): void;
  /** A press on a crop handle of the panel picture in crop mode. */
  panelCropHandleDown(event: PointerEvent<HTMLElement>, panelId: string, handle: CropHandle): void;
  /** A wheel turn without Ctrl over the stage: a notch of the selected panel's picture scale. */
  wheel(event: WheelEvent): void;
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
  enterPanelCrop(panelId: string): void;
  exitPanelCrop(): void;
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
  selectedPanelId: string | null;
}

const isEditableTarget = (target: EventTarget | null) =>
  target instanceof HTMLElement &&
  (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));

function capture(event: PointerEvent<HTMLElement>): void {
  event.preventDefault();
  event.stopPropagation();
  event.currentTarget.setPointerCapture?.(event.pointerId);
}

export function useStageTool({
  editor,
  refs,
  cropSuspended,
  backgroundTemplate,
  selectedPanelId,
}: StageToolInputs): StageToolController {
  // Handlers read the store, never a render's copy, so that fast moves build on the last write.
  const store = useRef(editor);
  store.current = editor;
  // The features are the editor's for its life; so is the order of their states.
  const { stageStates } = useEditorAssembly();
  const tool = useMemo(
    () =>
      new StageTool(
        {
          endGesture: () => store.current.history.endGesture(),
          cancelGesture: () => store.current.history.cancelGesture(),
        },
        stageStates,
      ),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- made once, with the order of the first render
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
      stageRect: () => refs.stageRef.current?.getBoundingClientRect() ?? { left: 0, top: 0 },
      panel: (panelId) => {
        // The page's own template as it is now; the background's panel follows its transform.
        const page = store.current.getState().page;
        return (page.template ?? pictureTemplate.current)?.panels.find((panel) => panel.id === panelId);
      },
      anchor: () => (store.current.getState().page.template ? "panel" : "image"),
      update: (panelId, patch) => {
        if (panelId === BACKGROUND_PANEL_ID && !store.current.getState().page.template)
          store.current.updateBackgroundTransform(patch);
        else store.current.updatePanel(panelId, patch);
      },
      endStep: () => store.current.history.endGesture(),
    }),
    [tool, refs],
  );
  const selectedPanel = useRef(selectedPanelId);
  selectedPanel.current = selectedPanelId;
  const panelPressCapture = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      // The picture does not move while a panel is being cropped.
      if (event.button !== 0 || store.current.getState().page.locked || tool.getView().croppingPanelId !== null) return;
      const slot = (event.target as Element | null)?.closest?.<HTMLElement>("[data-panel-id]");
      // Buttons inside a panel (its empty-panel button, for one) keep their own press.
      if (!slot || (event.target as Element).closest("button")) return;
      if (pressPanelPicture(pictureContext, event, slot.dataset.panelId ?? ""))
        slot.setPointerCapture?.(event.pointerId);
    },
    [pictureContext, tool],
  );

  const panelHandleDown = useCallback(
    (event: PointerEvent<HTMLElement>, panelId: string, handle: PanelHandle) => {
      if (event.button !== 0) return;
      capture(event);
      if (store.current.getState().page.locked) return;
      pressPanelHandle(pictureContext, event, panelId, handle);
    },
    [pictureContext],
  );
  const panelCropHandleDown = useCallback(
    (event: PointerEvent<HTMLElement>, panelId: string, handle: CropHandle) => {
      if (event.button !== 0) return;
      capture(event);
      if (store.current.getState().page.locked) return;
      pressPanelCropHandle(pictureContext, event, panelId, handle);
    },
    [pictureContext],
  );
  const wheel = useCallback(
    (event: WheelEvent) => {
      const panelId = selectedPanel.current;
      if (event.ctrlKey || panelId === null || tool.getView().croppingPanelId !== null || tool.isRunning()) return;
      if (store.current.getState().page.locked) return;
      // Only over the selected panel's slot (or its controls, which lie over it).
      const over = (event.target as Element | null)?.closest?.<HTMLElement>("[data-panel-id], [data-controls-for]");
      const overId = over?.dataset.panelId ?? over?.dataset.controlsFor;
      if (overId !== panelId) return;
      wheelPanelPicture(pictureContext, panelId, event.deltaY);
    },
    [pictureContext, tool],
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

  const enterPanelCrop = useCallback(
    (panelId: string) => {
      if (store.current.getState().page.locked) return;
      tool.show({ croppingPanelId: panelId, guides: [] });
      store.current.setPageStatus(CROP_STATUS.on);
    },
    [tool],
  );
  const exitPanelCrop = useCallback(() => {
    tool.show({ croppingPanelId: null, guides: [] });
    store.current.setPageStatus(CROP_STATUS.off);
  }, [tool]);

  // A panel's crop mode ends by itself when the panel loses its picture or its selection.
  const croppingPanelId = view.croppingPanelId;
  const croppedPanel = croppingPanelId
    ? page.template?.panels.find((panel) => panel.id === croppingPanelId)
    : undefined;
  const panelCropValid =
    croppedPanel?.imageFile !== undefined &&
    croppedPanel.imageWidth !== undefined &&
    selectedPanelId === croppingPanelId &&
    !cropSuspended;
  useEffect(() => {
    if (croppingPanelId !== null && !panelCropValid) tool.show({ croppingPanelId: null, guides: [] });
  }, [croppingPanelId, panelCropValid, tool]);

  // Crop mode ends by itself when its layer goes, stops being a picture or the only selection.
  const croppingId = view.croppingLayerId;
  const cropped = croppingId ? page.layers.find((layer) => layer.id === croppingId) : undefined;
  const cropStillValid = cropped?.type === "image" && editor.selectedId === croppingId && !cropSuspended;
  useEffect(() => {
    if (croppingId !== null && !cropStillValid) tool.show({ croppingLayerId: null, guides: [] });
  }, [croppingId, cropStillValid, tool]);

  // Escape, outside text fields and without Ctrl, Meta or Alt, finishes either crop mode.
  const anyCrop = croppingId !== null || croppingPanelId !== null;
  useEffect(() => {
    if (!anyCrop) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.ctrlKey || event.metaKey || event.altKey || isEditableTarget(event.target))
        return;
      event.preventDefault();
      const { croppingLayerId, croppingPanelId: panelCropping } = tool.getView();
      if (croppingLayerId !== null) exitCrop();
      if (panelCropping !== null) exitPanelCrop();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [anyCrop, exitCrop, exitPanelCrop, tool]);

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
    () => ({
      view,
      snapLines,
      tool,
      pointerDown,
      handleDown,
      cropHandleDown,
      panelPressCapture,
      panelHandleDown,
      panelCropHandleDown,
      wheel,
      pointerMove,
      pointerUp,
      pointerCancel,
      enterCrop,
      exitCrop,
      enterPanelCrop,
      exitPanelCrop,
    }),
    [
      view,
      snapLines,
      tool,
      pointerDown,
      handleDown,
      cropHandleDown,
      panelPressCapture,
      panelHandleDown,
      panelCropHandleDown,
      wheel,
      pointerMove,
      pointerUp,
      pointerCancel,
      enterCrop,
      exitCrop,
      enterPanelCrop,
      exitPanelCrop,
    ],
  );
}
