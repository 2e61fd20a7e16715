import { useMemo, useState } from "react";
import type { TextForm, TextLayer } from "../../document/schema";
import type { EditorRefs } from "../context/EditorContext";
import type { EditorStoreView } from "../store/editorStore";
import type { PagePoint } from "../../document/paper";
import { useWindowImageDrop } from "./useWindowImageDrop";
import { useStageTool, type StageToolController } from "../stage/tool/useStageTool";

/**
 * Where a dropped picture goes: read through the host, then into the drop target under the point
 * (a panel) or onto the page as a new layer. Supplied by the image import and panel picture
 * features; without them, drops are heard but change nothing.
 */
export interface FileDropRoutes {
  run: (action: () => Promise<void>) => Promise<void>;
  readImageAsFile: (path: string) => Promise<File>;
  setPanelImage: (panelId: string, file: File) => Promise<void> | void;
  addImageFile: (file: File, point: PagePoint) => Promise<void> | void;
  /** Runs the import as one the editor waits for before it saves. */
  trackImport: <T>(work: () => Promise<T>) => Promise<T>;
}

/** The id of the drop target under a page point on the page as it is now, or null for the page itself. */
export type DropTargetAt = (point: PagePoint) => string | null;

export interface CanvasDrop {
  /** The page point under a desktop file dragged over the viewport. */
  dragPoint: PagePoint | null;
}

export interface CanvasController {
  /** The stage's pointer tool: layer gestures, layer crop mode and the snap lines they share. */
  stageTool: StageToolController;
  canvasDrop: CanvasDrop;
  /** The page point under a file dragged from the desktop or from a list of the editor's own, if any. */
  dropPoint: PagePoint | null;
  setExternalDragPoint: (point: PagePoint | null) => void;
  textGhost: TextForm | null;
  setComposingText: (composing: boolean) => void;
}

export interface CanvasControllerInputs {
  editor: EditorStoreView;
  refs: EditorRefs;
  /** The chosen tool composes new text, which the stage previews (`RailTool.previewsTextForm`). */
  previewsTextForm: boolean;
  selectedTextLayer: TextLayer | null;
  dropRoutes?: FileDropRoutes;
  dropTargetAt?: DropTargetAt;
  /** A feature's work on the stage ends crop mode while it runs. */
  cropSuspended?: boolean;
}

export function useCanvasController({
  editor,
  refs,
  previewsTextForm,
  selectedTextLayer,
  dropRoutes,
  dropTargetAt,
  cropSuspended = false,
}: CanvasControllerInputs): CanvasController {
  const { page, project } = editor;
  const zoom = project.editor.zoom;
  const pageLocked = page.locked === true;

  const stageTool = useStageTool({ editor, refs, cropSuspended });

  const [externalDragPoint, setExternalDragPoint] = useState<PagePoint | null>(null);
  const [composingText, setComposingText] = useState(false);

  // The window's drop events always call this render's handler, so it needs no memory of its own.
  const onDropImage = (path: string, point: PagePoint) => {
    if (!dropRoutes) return;
    // The target is looked up at the drop, against the page as it is then.
    const targetId = dropTargetAt?.(point) ?? null;
    void dropRoutes.run(() =>
      dropRoutes.trackImport(async () => {
        const file = await dropRoutes.readImageAsFile(path);
        if (targetId !== null) await dropRoutes.setPanelImage(targetId, file);
        else await dropRoutes.addImageFile(file, point);
      }),
    );
  };

  const dragPoint = useWindowImageDrop(refs.stageRef, refs.viewportRef, zoom, onDropImage);
  const canvasDrop = useMemo<CanvasDrop>(() => ({ dragPoint }), [dragPoint]);
  const dropPoint = dragPoint ?? externalDragPoint;

  const form = project.editor.form;
  const textGhost =
    previewsTextForm && selectedTextLayer === null && composingText && !pageLocked && form.text.trim() !== ""
      ? form
      : null;

  return {
    stageTool,
    canvasDrop,
    dropPoint,
    setExternalDragPoint,
    textGhost,
    setComposingText,
  };
}
