// The stage tool's states for panel pictures, bound to the editor: a press on a panel's picture
// moves it, its handles stretch and turn it, its crop handles crop it, and the wheel scales the
// selected panel's picture. On a page without template the background is a one-panel template,
// whose placement is the page's background transform.

import { useCallback, useEffect, useMemo, type PointerEvent } from "react";
import type { PageTemplate } from "../../document/schema";
import type { EditorRefs } from "../../editor/context/EditorContext";
import type { EditorStoreView } from "../../editor/store/editorStore";
import type { CropHandle } from "../../document/layerGeometry";
import type { SnapLines } from "../../editor/stage/snapping";
import type { StageTool } from "../../editor/stage/tool/stageTool";
import {
  pressPanelCropHandle,
  pressPanelHandle,
  pressPanelPicture,
  wheelPanelPicture,
  type PanelPictureContext,
} from "./panelPictureStates";
import type { PanelHandle } from "./panelPictureTransforms";

/** The page background's one panel, whose placement is the page's background transform. */
const BACKGROUND_PANEL_ID = "background";

export type PanelPictureStore = Pick<
  EditorStoreView,
  "getState" | "updatePanel" | "updateBackgroundTransform" | "history"
>;

/** The inputs are read when a gesture runs, so they keep their identity across the editor's changes. */
export interface PanelPictureToolInputs {
  store: PanelPictureStore;
  refs: EditorRefs;
  tool: StageTool;
  snapLines: () => SnapLines;
  /** The page background as a one-panel template, on a page without template. */
  backgroundTemplate: () => PageTemplate | null;
  selectedPanelId: () => string | null;
  /** Panel editing moves the slots themselves: pressing a panel does not move its picture then. */
  editMode: boolean;
}

export interface PanelPictureTool {
  /** A press on a handle of the panel controls. */
  handleDown(event: PointerEvent<HTMLElement>, panelId: string, handle: PanelHandle): void;
  /** A press on a crop handle of the panel picture in crop mode. */
  cropHandleDown(event: PointerEvent<HTMLElement>, panelId: string, handle: CropHandle): void;
}

function capture(event: PointerEvent<HTMLElement>): void {
  event.preventDefault();
  event.stopPropagation();
  event.currentTarget.setPointerCapture?.(event.pointerId);
}

export function usePanelPictureTool({
  store,
  refs,
  tool,
  snapLines,
  backgroundTemplate,
  selectedPanelId,
  editMode,
}: PanelPictureToolInputs): PanelPictureTool {
  // Handlers read the store, never a render's copy, so that fast moves build on the last write.
  const context = useMemo<PanelPictureContext>(
    () => ({
      tool,
      zoom: () => store.getState().project.editor.zoom,
      snapLines,
      stageRect: () => refs.stageRef.current?.getBoundingClientRect() ?? { left: 0, top: 0 },
      panel: (panelId) => {
        // The page's own template as it is now; the background's panel follows its transform.
        const page = store.getState().page;
        return (page.template ?? backgroundTemplate())?.panels.find((panel) => panel.id === panelId);
      },
      anchor: () => (store.getState().page.template ? "panel" : "image"),
      update: (panelId, patch) => {
        if (panelId === BACKGROUND_PANEL_ID && !store.getState().page.template) store.updateBackgroundTransform(patch);
        else store.updatePanel(panelId, patch);
      },
      endStep: () => store.history.endGesture(),
    }),
    [tool, refs, store, snapLines, backgroundTemplate],
  );

  // Presses on panel pictures are seen before the slots' own, which select the panel.
  useEffect(() => {
    if (editMode) return;
    return tool.onGroundPress((event) => {
      // The picture does not move while a panel is being cropped.
      if (event.button !== 0 || store.getState().page.locked || tool.getView().croppingPanelId !== null) return;
      const slot = (event.target as Element | null)?.closest?.<HTMLElement>("[data-panel-id]");
      // Buttons inside a panel (its empty-panel button, for one) keep their own press.
      if (!slot || (event.target as Element).closest("button")) return;
      if (pressPanelPicture(context, event, slot.dataset.panelId ?? "")) slot.setPointerCapture?.(event.pointerId);
    });
  }, [tool, context, editMode, store]);

  // A wheel turn without Ctrl: a notch of the selected panel's picture scale.
  useEffect(
    () =>
      tool.onWheel((event) => {
        const panelId = selectedPanelId();
        if (event.ctrlKey || panelId === null || tool.getView().croppingPanelId !== null || tool.isRunning()) return;
        if (store.getState().page.locked) return;
        // Only over the selected panel's slot (or its controls, which lie over it).
        const over = (event.target as Element | null)?.closest?.<HTMLElement>("[data-panel-id], [data-controls-for]");
        const overId = over?.dataset.panelId ?? over?.dataset.controlsFor;
        if (overId !== panelId) return;
        wheelPanelPicture(context, panelId, event.deltaY);
      }),
    [tool, context, store, selectedPanelId],
  );

  const handleDown = useCallback(
    (event: PointerEvent<HTMLElement>, panelId: string, handle: PanelHandle) => {
      if (event.button !== 0) return;
      capture(event);
      if (store.getState().page.locked) return;
      pressPanelHandle(context, event, panelId, handle);
    },
    [context, store],
  );
  const cropHandleDown = useCallback(
    (event: PointerEvent<HTMLElement>, panelId: string, handle: CropHandle) => {
      if (event.button !== 0) return;
      capture(event);
      if (store.getState().page.locked) return;
      pressPanelCropHandle(context, event, panelId, handle);
    },
    [context, store],
  );
  return useMemo(() => ({ handleDown, cropHandleDown }), [handleDown, cropHandleDown]);
}
