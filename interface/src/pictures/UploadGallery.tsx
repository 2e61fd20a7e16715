// The upload tool's panel: the upload button and the project's gallery of pictures, which can be
// placed again with a button or dragged onto the stage (into the panel under the pointer, else as
// a layer at that point).

import { useEffect, useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { ImagePlus, Plus, Trash2 } from "lucide-react";
import { MAX_UPLOADS, type Upload } from "../document/schema";
import type { PagePoint } from "../document/paper";
import { shallowEqual, useCurrentEditor, useEditorValue, type EditorContext } from "../editor/context/EditorContext";
import { confirmAction } from "../shared/confirmAction";
import "../styles/uploads.css";
import { uploadFile } from "./commands/uploads";
import { chooseImagePath, readImageAsFile } from "./readImageAsFile";
import { DEFAULT_GALLERY_WIDTH, layoutUploadRows } from "./uploadLayout";
import { BACKGROUND_PANEL_ID } from "./useBackgroundTemplate";

/** A drag starts once the pointer has moved this far. */
const DRAG_THRESHOLD_PX = 6;

/** Places a picture into the selected panel, or else as a new layer at the canvas centre. */
const NO_UPLOADS: readonly Upload[] = [];

function placeAtSelection(context: EditorContext, file: File): Promise<void> {
  const { editor, selection } = context;
  const panelId = selection.selectedPanelId;
  const panel =
    panelId === BACKGROUND_PANEL_ID ? undefined : editor.getState().page.template?.panels.find((p) => p.id === panelId);
  return panel ? editor.setPanelImage(panel.id, file) : editor.addImageFile(file);
}

/** The page point under a window position, when it lies inside the viewport. */
function pagePointAt(context: EditorContext, clientX: number, clientY: number): PagePoint | null {
  const viewport = context.refs.viewportRef.current?.getBoundingClientRect();
  const stage = context.refs.stageRef.current?.getBoundingClientRect();
  if (!viewport || !stage) return null;
  if (clientX < viewport.left || clientX > viewport.right || clientY < viewport.top || clientY > viewport.bottom)
    return null;
  const zoom = context.editor.project.editor.zoom;
  return { x: (clientX - stage.left) / zoom, y: (clientY - stage.top) / zoom };
}

function useMeasuredWidth() {
  const ref = useRef<HTMLUListElement>(null);
  const [width, setWidth] = useState(DEFAULT_GALLERY_WIDTH);
  useLayoutEffect(() => {
    const list = ref.current;
    if (!list) return;
    const measure = () => {
      const style = getComputedStyle(list);
      const inner = Math.floor(
        list.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0),
      );
      if (inner > 0) setWidth(inner);
    };
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(list);
    return () => observer.disconnect();
  }, []);
  return { ref, width };
}

interface TileDrag {
  uploadId: string;
  pointerId: number;
  startX: number;
  startY: number;
  dragging: boolean;
}

export function UploadGallery() {
  const { t } = useTranslation();
  const { uploads, previews, locked } = useEditorValue(
    ({ editor }) => ({
      uploads: (editor.project.uploads ?? NO_UPLOADS) as readonly Upload[],
      previews: editor.assets.uploads,
      locked: editor.page.locked === true,
    }),
    shallowEqual,
  );
  const full = uploads.length >= MAX_UPLOADS;
  const { ref: listRef, width } = useMeasuredWidth();
  // Handlers act on the editor as it is when they run.
  const currentEditor = useCurrentEditor();

  const [ghost, setGhost] = useState<{ uploadId: string; x: number; y: number } | null>(null);
  const drag = useRef<TileDrag | null>(null);

  // A drag never outlives the gallery: its drop point would stay highlighted.
  useEffect(() => () => currentEditor().canvas.setExternalDragPoint(null), [currentEditor]);

  const upload = async () => {
    const path = await chooseImagePath();
    if (path === null) return;
    await currentEditor().session.run(() =>
      currentEditor().editor.trackImport(async () => {
        const file = await readImageAsFile(path);
        const added = await currentEditor().editor.addUpload(file);
        if (added) await placeAtSelection(currentEditor(), file);
      }),
    );
  };

  const place = (uploadId: string) =>
    currentEditor().session.run(() =>
      currentEditor().editor.trackImport(async () => {
        const file = await uploadFile(currentEditor().editor.getState(), uploadId);
        if (file) await placeAtSelection(currentEditor(), file);
      }),
    );

  const remove = (item: Upload) =>
    currentEditor().session.run(async () => {
      if (!(await confirmAction(t("editor.upload.removeConfirm", { name: item.name })))) return;
      currentEditor().editor.removeUpload(item.id);
    });

  const pointerDown = (event: PointerEvent<HTMLElement>, uploadId: string) => {
    if (event.button !== 0 || currentEditor().editor.getState().page.locked === true) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = {
      uploadId,
      pointerId: event.pointerId,
      startX: event.clientX,
      startY: event.clientY,
      dragging: false,
    };
  };
  const pointerMove = (event: PointerEvent<HTMLElement>) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    if (
      !current.dragging &&
      Math.hypot(event.clientX - current.startX, event.clientY - current.startY) < DRAG_THRESHOLD_PX
    )
      return;
    current.dragging = true;
    setGhost({ uploadId: current.uploadId, x: event.clientX, y: event.clientY });
    // Only a mouse reports where it is over the stage; other pointers drop nowhere.
    currentEditor().canvas.setExternalDragPoint(
      event.pointerType === "mouse" ? pagePointAt(currentEditor(), event.clientX, event.clientY) : null,
    );
  };
  const pointerEnd = (event: PointerEvent<HTMLElement>, dropped: boolean) => {
    const current = drag.current;
    if (!current || current.pointerId !== event.pointerId) return;
    drag.current = null;
    setGhost(null);
    const { canvas: controller, panelTargets, editor: store, session: runner } = currentEditor();
    controller.setExternalDragPoint(null);
    if (!current.dragging || !dropped || event.pointerType !== "mouse") return;
    const point = pagePointAt(currentEditor(), event.clientX, event.clientY);
    if (!point || store.getState().page.locked === true) return;
    const panelId = panelTargets.panelAtPoint(point);
    void runner.run(() =>
      store.trackImport(async () => {
        const file = await uploadFile(store.getState(), current.uploadId);
        if (!file) return;
        await (panelId !== null ? store.setPanelImage(panelId, file) : store.addImageFile(file, point));
      }),
    );
  };

  const rows = layoutUploadRows(uploads, (item) => item, width);
  const buttonTitle = locked
    ? t("editor.pages.lockedBanner")
    : full
      ? t("editor.upload.full", { max: uploads.length })
      : undefined;

  return (
    <div className="tvk-upload-gallery">
      <button
        type="button"
        className="tvk-upload-button"
        data-tutorial-target="background"
        disabled={locked || full}
        title={buttonTitle}
        onClick={() => void upload()}
      >
        <ImagePlus aria-hidden="true" />
        <span>{t("editor.upload.button")}</span>
      </button>
      {uploads.length === 0 ? <p className="tvk-upload-empty">{t("editor.upload.empty")}</p> : null}
      <ul ref={listRef} className="tvk-upload-grid" aria-label={t("editor.upload.list")} hidden={uploads.length === 0}>
        {rows.flatMap((row) =>
          row.map(({ item, width: tileWidth, height }) => (
            <li
              key={item.id}
              className={ghost?.uploadId === item.id ? "tvk-upload-tile is-dragging" : "tvk-upload-tile"}
              style={{ width: `${tileWidth}px`, height: `${height}px` }}
              data-upload-id={item.id}
            >
              <img
                className="tvk-upload-thumb"
                src={previews.get(item.id)?.previewUrl}
                alt={item.name}
                title={item.name}
                draggable={false}
                onPointerDown={(event) => pointerDown(event, item.id)}
                onPointerMove={pointerMove}
                onPointerUp={(event) => pointerEnd(event, true)}
                onPointerCancel={(event) => pointerEnd(event, false)}
              />
              <span className="tvk-upload-actions">
                <button
                  type="button"
                  className="tvk-upload-add"
                  title={t("editor.upload.add")}
                  aria-label={t("editor.upload.add")}
                  disabled={locked}
                  onClick={() => place(item.id)}
                >
                  <Plus aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="tvk-upload-remove"
                  title={t("editor.upload.remove")}
                  aria-label={t("editor.upload.remove")}
                  onClick={() => void remove(item)}
                >
                  <Trash2 aria-hidden="true" />
                </button>
              </span>
            </li>
          )),
        )}
      </ul>
      {ghost
        ? createPortal(
            <img
              className="tvk-upload-drag-ghost"
              src={previews.get(ghost.uploadId)?.previewUrl}
              alt=""
              style={{ left: `${ghost.x}px`, top: `${ghost.y}px` }}
            />,
            document.body,
          )
        : null}
    </div>
  );
}
