import { useRef, useState, type RefObject } from "react";
import type { DragDropEvent } from "../../bridge/plugins";
import { useDragDropEvents } from "../../bridge/useDragDropEvents";
import { isImportablePath } from "./importablePath";
import type { PagePoint } from "../../document/paper";

export type DropImageHandler = (path: string, point: PagePoint) => void;

interface DropGeometry {
  stage: HTMLElement | null;
  viewport: HTMLElement | null;
  zoom: number;
}

function cssPosition(position: { x: number; y: number }): { x: number; y: number } {
  // The host reports physical pixels; the page lays out in CSS pixels.
  const ratio = window.devicePixelRatio || 1;
  return { x: position.x / ratio, y: position.y / ratio };
}

function insideViewport(viewport: HTMLElement | null, { x, y }: { x: number; y: number }): boolean {
  if (!viewport) return false;
  const rect = viewport.getBoundingClientRect();
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

function pagePointOf(geometry: DropGeometry, client: { x: number; y: number }): PagePoint | null {
  if (!geometry.stage || !insideViewport(geometry.viewport, client)) return null;
  const rect = geometry.stage.getBoundingClientRect();
  return { x: (client.x - rect.left) / geometry.zoom, y: (client.y - rect.top) / geometry.zoom };
}

/**
 * Files dragged onto the window from the desktop, as the host reports them. This is the only way
 * a desktop file reaches the stage: the web view's own file drops are refused (htmlFileDropGuard),
 * so one drop never inserts a picture twice. Returns the page point under an importable file.
 */
export function useWindowImageDrop(
  stageRef: RefObject<HTMLElement | null>,
  viewportRef: RefObject<HTMLElement | null>,
  zoom: number,
  onDropImage: DropImageHandler,
): PagePoint | null {
  const [dragPoint, setDragPoint] = useState<PagePoint | null>(null);
  // Whether the files of the drag going on hold a picture; set on enter, cleared when it ends.
  const importable = useRef(false);
  useDragDropEvents((event: DragDropEvent) => {
    const geometry = (): DropGeometry => ({ stage: stageRef.current, viewport: viewportRef.current, zoom });
    switch (event.type) {
      case "enter":
        importable.current = event.paths.some(isImportablePath);
        setDragPoint(importable.current ? pagePointOf(geometry(), cssPosition(event.position)) : null);
        return;
      case "over":
        setDragPoint(importable.current ? pagePointOf(geometry(), cssPosition(event.position)) : null);
        return;
      case "leave":
        importable.current = false;
        setDragPoint(null);
        return;
      case "drop": {
        importable.current = false;
        setDragPoint(null);
        const path = event.paths.find(isImportablePath);
        if (path === undefined) return;
        const point = pagePointOf(geometry(), cssPosition(event.position));
        if (point) onDropImage(path, point);
        return;
      }
    }
  });

  return dragPoint;
}
