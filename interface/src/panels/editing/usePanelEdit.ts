// The panel edit controller: the panel edit mode (its keys are the commands `togglePanelEditing`
// and `nudgeSelectedPanel`), the panel context menu's state and actions, the detected gutters, and
// the drags of the edit layer's handles as a state of the stage tool. Every change runs as an
// editor command, so each is one undo step (a drag is one coalesced step) and a locked page refuses
// it.

import { useCallback, useEffect, useMemo, useState, type MouseEvent, type PointerEvent } from "react";
import { useTranslation } from "react-i18next";
import { printRects } from "../../document/paper";
import type { Panel } from "../../document/schema";
import { createPanelDeleter } from "./panelDeleter";
import type { EditorRefs } from "../../editor/context/EditorContext";
import { pressEditHandle, type EditHandleTarget, type PanelEditContext } from "./panelEditStates";
import type { StageTool, ToolPointer } from "../../editor/stage/tool/stageTool";
import type { Guide } from "../../editor/stage/snapping";
import type { EditorStoreView } from "../../editor/store/editorStore";
import { confirmAction } from "../../shared/confirmAction";
import { PANEL_EDIT_STATUS, projectGutterPx, type FitTarget } from "../commands/panelEditing";
import type { SplitDirection } from "../splitting";
import {
  detectGutters,
  guttersDifferFrom,
  hasHandTunedGutters as handTuned,
  RESPACING_TOLERANCE,
  type Gutter,
} from "./gutters";
import type { Side } from "./shapes";

/** Panel editing as the keys know it (`KeySituation.modes`). */
export const PANEL_EDITING_MODE = "panelEditing";

export const PANEL_EDIT_MODE_STATUS = {
  on: "editor.status.panelEditOn",
  off: "editor.status.panelEditOff",
  nudgeSelect: "editor.status.panelNudgeSelect",
  pageLocked: "editor.status.pageLocked",
} as const;

export interface PanelMenuState {
  panelId: string;
  clientX: number;
  clientY: number;
}

export interface PanelEditController {
  editMode: boolean;
  toggleEditMode: () => void;
  menu: PanelMenuState | null;
  openMenu: (event: MouseEvent | PointerEvent, panelId: string) => void;
  closeMenu: () => void;
  chooseSplit: (direction: SplitDirection) => void;
  equalizeGutters: () => void;
  canEqualizeGutters: boolean;
  hasHandTunedGutters: boolean;
  /** Evens out the active page's gutters to `mm`; whether anything moved. */
  respaceGutters: (mm: number) => boolean;
  fitMenuPanel: (target: FitTarget) => void;
  nudgePanel: (panelId: string, side: Side, mm: number) => boolean;
  insertVertex: (panelId: string, edgeIndex: number) => boolean;
  removeVertex: (panelId: string, index: number) => boolean;
  handleDoubleClick: (target: EditHandleTarget) => void;
  deleteMenuPanel: () => Promise<void>;
  /** The detected gutters while editing, else none. */
  gutters: readonly Gutter[];
  /** The project gutter in canvas pixels; 0 without template. */
  gutterWidthPx: number;
  alignGuides: readonly Guide[];
  handleDown: (event: PointerEvent<HTMLElement>, target: EditHandleTarget) => void;
  pointerMove: (event: ToolPointer) => boolean;
  pointerUp: (event: ToolPointer) => boolean;
  canUndo: boolean;
  canRedo: boolean;
  undo: () => void;
  redo: () => void;
}

export interface PanelEditInputs {
  editor: EditorStoreView;
  refs: EditorRefs;
  /** The stage's pointer tool, which runs the drags. */
  tool: StageTool;
  /** The guides the stage tool shows and the claimant that runs, for the edit layer. */
  view: { guides: readonly Guide[]; claimant: string | null };
  mosaicActive: boolean;
  /** Selects the panel and empties the layer selection. */
  selectPanel: (panelId: string) => void;
}

export function usePanelEdit({
  editor,
  refs,
  tool,
  view,
  mosaicActive,
  selectPanel,
}: PanelEditInputs): PanelEditController {
  const { t } = useTranslation();
  const [editMode, setEditMode] = useState(false);
  const [menu, setMenu] = useState<PanelMenuState | null>(null);
  // Handlers act on the editor that stays the same object, not a render's copy.
  const { store } = editor;

  const { page } = editor;
  const locked = page.locked === true;
  const template = page.template;
  const panels = template?.panels;

  // The mode ends when the mosaic tool takes over or the page gets locked (the menu closes too).
  useEffect(() => {
    if (mosaicActive) setEditMode(false);
  }, [mosaicActive]);
  useEffect(() => {
    if (!locked) return;
    setEditMode(false);
    setMenu(null);
  }, [locked]);

  // A menu belongs to a panel of the page it was opened on.
  const pageId = page.id;
  useEffect(() => setMenu(null), [pageId]);

  const closeMenu = useCallback(() => setMenu(null), []);

  const toggleEditMode = useCallback(() => {
    const on = editMode;
    setMenu(null);
    if (store.getState().page.locked) {
      store.setPageStatus(PANEL_EDIT_MODE_STATUS.pageLocked);
      return;
    }
    setEditMode(!on);
    store.setPageStatus(on ? PANEL_EDIT_MODE_STATUS.off : PANEL_EDIT_MODE_STATUS.on);
  }, [store, editMode]);

  const openMenu = useCallback(
    (event: MouseEvent | PointerEvent, panelId: string) => {
      event.preventDefault();
      event.stopPropagation();
      selectPanel(panelId);
      setMenu({ panelId, clientX: event.clientX, clientY: event.clientY });
    },
    [selectPanel],
  );

  // Each menu action acts on the menu's panel and closes the menu; they are made again with the
  // menu, which only its own component shows.
  const menuAction = useCallback(
    <A extends unknown[]>(action: (panelId: string, ...args: A) => unknown) => {
      return (...args: A) => {
        setMenu(null);
        if (menu) action(menu.panelId, ...args);
      };
    },
    [menu],
  );

  const chooseSplit = useMemo(
    () => menuAction((panelId, direction: SplitDirection) => store.splitPanel(panelId, direction)),
    [menuAction, store],
  );
  const fitMenuPanel = useMemo(
    () => menuAction((panelId, target: FitTarget) => store.fitPanel(panelId, target)),
    [menuAction, store],
  );

  const equalizeGutters = useCallback(() => {
    setMenu(null);
    store.equalizeGutters();
  }, [store]);
  const respaceGutters = useCallback(
    (mm: number) => store.equalizeGutters({ toMm: mm, status: PANEL_EDIT_STATUS.gutterChanged }),
    [store],
  );

  const deleteMenuPanel = useCallback(async () => {
    const current = menu;
    setMenu(null);
    const panel = current
      ? store.getState().page.template?.panels.find((entry) => entry.id === current.panelId)
      : undefined;
    if (!panel) return;
    const remove = createPanelDeleter({
      deletePanel: (panelId) => void store.deletePanel(panelId),
      hasImage: (entry: Panel) => entry.imageFile !== undefined || store.getState().pageAssets.images.has(entry.id),
      confirm: confirmAction,
      message: t("editor.template.deletePanelConfirm"),
    });
    await remove(panel);
  }, [menu, store, t]);

  const nudgePanel = useCallback(
    (panelId: string, side: Side, mm: number) => store.nudgePanel(panelId, side, mm),
    [store],
  );
  const insertVertex = useCallback(
    (panelId: string, edgeIndex: number) => store.insertVertex(panelId, edgeIndex),
    [store],
  );
  const removeVertex = useCallback((panelId: string, index: number) => store.removeVertex(panelId, index), [store]);
  const handleDoubleClick = useCallback(
    (target: EditHandleTarget) => {
      if (target.kind === "edge") insertVertex(target.panelId, target.index);
      else if (target.kind === "vertex") removeVertex(target.panelId, target.index);
    },
    [insertVertex, removeVertex],
  );

  const gutterWidthPx = projectGutterPx(editor);
  const detected = useMemo(() => (panels ? detectGutters(panels) : []), [panels]);
  const gutters = editMode ? detected : NO_GUTTERS;
  const hasHandTunedGutters = handTuned(detected, gutterWidthPx);
  // As the command's own test, from the gutters found once per layout rather than at every render.
  const canEqualizeGutters = !locked && guttersDifferFrom(detected, gutterWidthPx, RESPACING_TOLERANCE);

  const context = useMemo<PanelEditContext>(
    () => ({
      tool,
      zoom: () => store.getState().project.editor.zoom,
      toCanvas: (clientX, clientY) => {
        const rect = refs.stageRef.current?.getBoundingClientRect();
        const zoom = store.getState().project.editor.zoom;
        return [(clientX - (rect?.left ?? 0)) / zoom, (clientY - (rect?.top ?? 0)) / zoom];
      },
      panels: () => store.getState().page.template?.panels ?? [],
      canvas: () => store.getState().page.canvas,
      gutter: () => projectGutterPx(store.getState()),
      rects: () => {
        const { page: current } = store.getState();
        const paper = current.template?.printPreset;
        if (!paper) return [];
        const { frame, trim } = printRects(paper, current.canvas);
        return [frame, trim];
      },
      // A new undo step starts with the drag, whatever gesture came before.
      markGesture: () => store.history.endGesture(),
      write: (shapes) => void store.setPanelShapes(shapes),
    }),
    [tool, refs, store],
  );

  const handleDown = useCallback(
    (event: PointerEvent<HTMLElement>, target: EditHandleTarget) => {
      if (event.button !== 0 || !editMode || store.getState().page.locked) return;
      event.preventDefault();
      event.stopPropagation();
      if (!pressEditHandle(context, event, target)) return;
      try {
        event.currentTarget.setPointerCapture?.(event.pointerId);
      } catch {
        // A pointer that cannot be captured still drags while it stays over the stage.
      }
    },
    [context, editMode, store],
  );
  const pointerMove = useCallback((event: ToolPointer) => tool.pointerMove(event), [tool]);
  const pointerUp = useCallback((event: ToolPointer) => tool.pointerUp(event), [tool]);
  const undo = useCallback(() => void store.undo(), [store]);
  const redo = useCallback(() => void store.redo(), [store]);

  const alignGuides = view.claimant === "panelEdit" ? view.guides : NO_GUIDES;
  const { canUndo, canRedo } = editor;

  return useMemo(
    () => ({
      editMode,
      toggleEditMode,
      menu,
      openMenu,
      closeMenu,
      chooseSplit,
      equalizeGutters,
      canEqualizeGutters,
      hasHandTunedGutters,
      respaceGutters,
      fitMenuPanel,
      nudgePanel,
      insertVertex,
      removeVertex,
      handleDoubleClick,
      deleteMenuPanel,
      gutters,
      gutterWidthPx,
      alignGuides,
      handleDown,
      pointerMove,
      pointerUp,
      canUndo,
      canRedo,
      undo,
      redo,
    }),
    [
      editMode,
      toggleEditMode,
      menu,
      openMenu,
      closeMenu,
      chooseSplit,
      equalizeGutters,
      canEqualizeGutters,
      hasHandTunedGutters,
      respaceGutters,
      fitMenuPanel,
      nudgePanel,
      insertVertex,
      removeVertex,
      handleDoubleClick,
      deleteMenuPanel,
      gutters,
      gutterWidthPx,
      alignGuides,
      handleDown,
      pointerMove,
      pointerUp,
      canUndo,
      canRedo,
      undo,
      redo,
    ],
  );
}

const NO_GUTTERS: readonly Gutter[] = [];
const NO_GUIDES: readonly Guide[] = [];
