// The stage tool as the canvas controller holds it: one tool for the editor's life, its layer
// states bound to the editor, the crop mode of a layer and the snap lines of the page.

import { useCallback, useEffect, useMemo, useSyncExternalStore, type PointerEvent } from "react";
import { printRects, type PrintPreset } from "../../../document/paper";
import type { ImageLayer, Layer, Page, Panel } from "../../../document/schema";
import { useEditorAssembly } from "../../assembly/editorFeatures";
import type { EditorRefs } from "../../context/EditorContext";
import type { EditorStoreView } from "../../store/editorStore";
import type { CropHandle } from "../../../document/layerGeometry";
import { buildSnapLines, type SnapLines } from "../snapping";
import { pressCropHandle, pressHandle, pressLayer, type HandleMode, type LayerToolContext } from "./layerStates";
import { StageTool, type StageToolView, type ToolPointer } from "./stageTool";

export const CROP_STATUS = { on: "editor.status.cropOn", off: "editor.status.cropOff" } as const;

/** What the stage calls: presses on its elements, and every move and release in the viewport. */
export interface StagePointerTool {
  pointerDown(event: PointerEvent<HTMLElement>, layer: Layer): void;
  handleDown(event: PointerEvent<HTMLElement>, layer: Layer, mode: HandleMode): void;
  cropHandleDown(event: PointerEvent<HTMLElement>, layer: ImageLayer, handle: CropHandle): void;
  /** A wheel turn without Ctrl over the stage, handed to the features that take it. */
  wheel(event: WheelEvent): void;
  /** Whether a running state took the move (else the stage may pan). */
  pointerMove(event: ToolPointer): boolean;
  pointerUp(event: ToolPointer): boolean;
  pointerCancel(event: ToolPointer): boolean;
}

export interface StageToolController extends StagePointerTool {
  view: StageToolView;
  /** The snap lines of the page as it is when called. */
  snapLines: () => SnapLines;
  enterCrop(layer: Layer): void;
  exitCrop(): void;
  enterPanelCrop(panelId: string): void;
  exitPanelCrop(): void;
  /** The tool itself, for the states and handlers that features add. */
  tool: StageTool;
}

export interface StageToolInputs {
  editor: EditorStoreView;
  refs: EditorRefs;
  /** A feature's work on the stage (a painting tool, a mode that reshapes the page) ends crop mode. */
  cropSuspended: boolean;
}

const isEditableTarget = (target: EventTarget | null) =>
  target instanceof HTMLElement &&
  (target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(target.tagName));

function capture(event: PointerEvent<HTMLElement>): void {
  event.preventDefault();
  event.stopPropagation();
  event.currentTarget.setPointerCapture?.(event.pointerId);
}

/**
 * The snap lines of the page `page()` gives, built again only when its canvas, print rectangles or
 * panels change.
 */
function snapLinesReader(page: () => Page): () => SnapLines {
  let built: { canvas: Page["canvas"]; preset?: PrintPreset; panels?: Panel[]; lines: SnapLines } | null = null;
  return () => {
    const { canvas, template } = page();
    const preset = template?.printPreset;
    const panels = template?.panels;
    if (!built || built.canvas !== canvas || built.preset !== preset || built.panels !== panels)
      built = {
        canvas,
        preset,
        panels,
        lines: buildSnapLines(canvas, preset ? printRects(preset, canvas) : null, panels),
      };
    return built.lines;
  };
}

export function useStageTool({ editor, refs, cropSuspended }: StageToolInputs): StageToolController {
  // Handlers read the store, never a render's copy, so that fast moves build on the last write.
  const { store } = editor;
  // The features are the editor's for its life; so is the order of their states.
  const { stageStates } = useEditorAssembly();
  const tool = useMemo(
    () =>
      new StageTool(
        {
          endGesture: () => store.history.endGesture(),
          cancelGesture: () => store.history.cancelGesture(),
        },
        stageStates,
      ),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- made once, with the order of the first render
    [],
  );
  const view = useSyncExternalStore(tool.subscribe, tool.getView);

  const { page } = editor;
  const snapLines = useMemo(() => snapLinesReader(() => store.getState().page), [store]);

  const context = useMemo<LayerToolContext>(
    () => ({
      tool,
      stageElement: () => refs.stageRef.current,
      zoom: () => store.getState().project.editor.zoom,
      layers: () => store.getState().page.layers,
      selectedIds: () => store.getState().selectedIds,
      snapLines,
      transform: (records) => void store.transformLayers(records),
      selectLayer: (id) => store.selectLayer(id),
      toggleSelectedLayer: (id) => store.toggleSelectedLayer(id),
    }),
    [tool, refs, store, snapLines],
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
      store.setPageStatus(CROP_STATUS.on);
    },
    [tool, store],
  );
  const exitCrop = useCallback(() => {
    tool.show({ croppingLayerId: null, guides: [] });
    store.setPageStatus(CROP_STATUS.off);
  }, [tool, store]);

  const enterPanelCrop = useCallback(
    (panelId: string) => {
      if (store.getState().page.locked) return;
      tool.show({ croppingPanelId: panelId, guides: [] });
      store.setPageStatus(CROP_STATUS.on);
    },
    [tool, store],
  );
  const exitPanelCrop = useCallback(() => {
    tool.show({ croppingPanelId: null, guides: [] });
    store.setPageStatus(CROP_STATUS.off);
  }, [tool, store]);

  // Crop mode ends by itself when its layer goes, stops being a picture or the only selection.
  const croppingId = view.croppingLayerId;
  const cropped = croppingId ? page.layers.find((layer) => layer.id === croppingId) : undefined;
  const cropStillValid = cropped?.type === "image" && editor.selectedId === croppingId && !cropSuspended;
  useEffect(() => {
    if (croppingId !== null && !cropStillValid) tool.show({ croppingLayerId: null, guides: [] });
  }, [croppingId, cropStillValid, tool]);

  // Escape, outside text fields and without Ctrl, Meta or Alt, finishes either crop mode.
  const anyCrop = croppingId !== null || view.croppingPanelId !== null;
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
      wheel: tool.wheel,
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
