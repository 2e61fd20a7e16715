import { useEffect, useRef, useState, type RefObject } from "react";
import { listenDragDrop, type DragDropEvent } from "../../bridge/plugins";
import { isImportablePath } from "./importablePath";
import type { PagePoint } from "./panelHitTest";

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
  const latest = useRef({ zoom, onDropImage });
  latest.current = { zoom, onDropImage };

  useEffect(() => {
    let importable = false;
    const geometry = (): DropGeometry => ({ stage: stageRef.current, viewport: viewportRef.current, zoom: latest.current.zoom });
    const handle = (event: DragDropEvent) => {
      switch (event.type) {
        case "enter":
          importable = event.paths.some(isImportablePath);
          setDragPoint(importable ? pagePointOf(geometry(), cssPosition(event.position)) : null);
          return;
        case "over":
          setDragPoint(importable ? pagePointOf(geometry(), cssPosition(event.position)) : null);
          return;
        case "leave":
          importable = false;
          setDragPoint(null);
          return;
        case "drop": {
          importable = false;
          setDragPoint(null);
          const path = event.paths.find(isImportablePath);
          if (path === undefined) return;
          const point = pagePointOf(geometry(), cssPosition(event.position));
          if (point) latest.current.onDropImage(path, point);
          return;
        }
      }
    };

    let unlisten: (() => void) | null = null;
    let ended = false;
    try {
      listenDragDrop(handle).then(
        (stop) => {
          if (ended) stop();
          else unlisten = stop;
        },
        () => {},
      );
    } catch {
      // Without the host's event service there are no window drops to hear.
    }
    return () => {
      ended = true;
      unlisten?.();
    };
  }, [stageRef, viewportRef]);

  return dragPoint;
}
