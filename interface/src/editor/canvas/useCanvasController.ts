import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Layer, TextForm, TextLayer } from "../../document/schema";
import type { EditorRefs } from "../context/EditorContext";
import type { EditorStoreView } from "../store/editorStore";
import type { PagePoint } from "../../document/paper";
import { findPanelAt } from "../../panels/panelHitTest";
import type { ToolState } from "./useToolState";
import { useWindowImageDrop } from "./useWindowImageDrop";
import { useStageTool, type StageToolController } from "../stage/tool/useStageTool";
import { usePanelEdit, type PanelEditController } from "../../panels/editing/usePanelEdit";
import type { PackRegistry } from "../../packs/registry";
import { useMosaicController, type MosaicController } from "../../mosaic/useMosaicController";

/**
 * Where a dropped picture goes: read through the host, then into the panel under the point or
 * onto the page as a new layer. Supplied by the image import and panel picture features; without
 * them, drops are heard but change nothing.
 */
export interface FileDropRoutes {
  run: (action: () => Promise<void>) => Promise<void>;
  readImageAsFile: (path: string) => Promise<File>;
  setPanelImage: (panelId: string, file: File) => Promise<void> | void;
  addImageFile: (file: File, point: PagePoint) => Promise<void> | void;
  /** Runs the import as one the editor waits for before it saves. */
  trackImport: <T>(work: () => Promise<T>) => Promise<T>;
}

export interface CanvasDrop {
  /** The page point under a desktop file dragged over the viewport. */
  dragPoint: PagePoint | null;
}

export interface CanvasController {
  /** The stage's pointer tool: layer gestures, layer crop mode and the snap lines they share. */
  stageTool: StageToolController;
  /** Panel edit mode, the panel context menu and the drags of the edit handles. */
  panelEdit: PanelEditController;
  /** The mosaic tool's painting, its own history and the stage's overlay. */
  mosaic: MosaicController;
  mosaicPainting: boolean;
  canvasDrop: CanvasDrop;
  dragPanelId: string | null;
  panelAtPoint: (point: PagePoint) => string | null;
  setExternalDragPoint: (point: PagePoint | null) => void;
  canCopyPanel: boolean;
  panelImages: ReadonlyMap<string, string>;
  textGhost: TextForm | null;
  setComposingText: (composing: boolean) => void;
}

export interface CanvasControllerInputs {
  editor: EditorStoreView;
  refs: EditorRefs;
  tool: Pick<ToolState, "tool" | "mosaicSelectMode">;
  selectedPanelId: string | null;
  /** Selects a panel and empties the layer selection. */
  selectPanel: (panelId: string) => void;
  selectedTextLayer: TextLayer | null;
  dropRoutes?: FileDropRoutes;
  /** The pictures of layers and the installed packs, for the mosaic's preview of the page. */
  resolveLayerSrc?: (layer: Layer) => string | undefined;
  registry?: Pick<PackRegistry, "ids" | "assetCategories">;
}

export function useCanvasController({
  editor,
  refs,
  tool,
  selectedPanelId,
  selectPanel,
  selectedTextLayer,
  dropRoutes,
  resolveLayerSrc,
  registry,
}: CanvasControllerInputs): CanvasController {
  const { page, pageAssets, project } = editor;
  const zoom = project.editor.zoom;
  const pageLocked = page.locked === true;
  const panels = page.template?.panels;

  const mosaicActive = tool.tool === "mosaic";
  const stageTool = useStageTool({ editor, refs, cropSuspended: tool.tool === "mosaic" });
  const panelEdit = usePanelEdit({
    editor,
    refs,
    tool: stageTool.tool,
    view: stageTool.view,
    mosaicActive,
    selectedPanelId,
    selectPanel,
  });

  // Panel editing ends a layer's or a panel picture's crop mode, as the mosaic tool does.
  const { editMode } = panelEdit;
  const { tool: pointerTool } = stageTool;
  useEffect(() => {
    if (editMode) pointerTool.show({ croppingLayerId: null, croppingPanelId: null, guides: [] });
  }, [editMode, pointerTool]);

  const mosaic = useMosaicController({ editor, active: mosaicActive, resolveLayerSrc, registry });

  const [externalDragPoint, setExternalDragPoint] = useState<PagePoint | null>(null);
  const [composingText, setComposingText] = useState(false);

  const panelAtPoint = useCallback(
    (point: PagePoint) => (panels ? (findPanelAt(panels, point)?.id ?? null) : null),
    [panels],
  );

  const routes = useRef(dropRoutes);
  routes.current = dropRoutes;
  const panelAt = useRef(panelAtPoint);
  panelAt.current = panelAtPoint;
  const onDropImage = useCallback((path: string, point: PagePoint) => {
    const route = routes.current;
    if (!route) return;
    // The panel is looked up at the drop, against the page as it is then.
    const panelId = panelAt.current(point);
    void route.run(() =>
      route.trackImport(async () => {
        const file = await route.readImageAsFile(path);
        if (panelId !== null) await route.setPanelImage(panelId, file);
        else await route.addImageFile(file, point);
      }),
    );
  }, []);

  const dragPoint = useWindowImageDrop(refs.stageRef, refs.viewportRef, zoom, onDropImage);
  const canvasDrop = useMemo<CanvasDrop>(() => ({ dragPoint }), [dragPoint]);
  const activeDragPoint = dragPoint ?? externalDragPoint;
  const dragPanelId = activeDragPoint ? panelAtPoint(activeDragPoint) : null;

  const panelImages = useMemo(() => {
    const urls = new Map<string, string>();
    for (const panel of panels ?? []) {
      const file = pageAssets.images.get(panel.id);
      if (file) urls.set(panel.id, file.previewUrl);
    }
    return urls;
  }, [panels, pageAssets.images]);

  const canCopyPanel = (panels ?? []).some(
    (panel) => panel.id !== selectedPanelId && panel.imageFile === undefined && !pageAssets.images.has(panel.id),
  );

  const mosaicPainting =
    tool.tool === "mosaic" &&
    !pageLocked &&
    !tool.mosaicSelectMode &&
    editor.selected === null &&
    selectedPanelId === null;

  const form = project.editor.form;
  const textGhost =
    tool.tool === "text" && selectedTextLayer === null && composingText && !pageLocked && form.text.trim() !== ""
      ? form
      : null;

  return {
    stageTool,
    panelEdit,
    mosaic,
    mosaicPainting,
    canvasDrop,
    dragPanelId,
    panelAtPoint,
    setExternalDragPoint,
    canCopyPanel,
    panelImages,
    textGhost,
    setComposingText,
  };
}
