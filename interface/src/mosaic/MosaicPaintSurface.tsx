// The stage element that turns pointer input into mosaic strokes, with the brush cursor.

import { useState, type PointerEvent, type RefObject } from "react";
import type { StageTool, ToolPointer } from "../editor/stage/tool/stageTool";
import { usePanReady } from "../editor/stage/spacePan";
import type { MosaicSubTool } from "./mosaicLimits";
import { pressMosaicBrush, type MosaicStrokes } from "./mosaicBrushState";

const NOOP = () => {};

export interface MosaicPaintSurfaceProps {
  tool: StageTool;
  strokes: MosaicStrokes;
  subTool: MosaicSubTool;
  /** The brush size, or the bar width for bars, in page pixels. */
  size: number;
  zoom: number;
  stageRef: RefObject<HTMLDivElement | null>;
}

export function MosaicPaintSurface({ tool, strokes, subTool, size, zoom, stageRef }: MosaicPaintSurfaceProps) {
  const panReady = usePanReady(NOOP);
  const [cursor, setCursor] = useState<{ x: number; y: number } | null>(null);

  const pagePoint = (at: Pick<ToolPointer, "clientX" | "clientY">) => {
    const stage = stageRef.current?.getBoundingClientRect();
    return { x: (at.clientX - (stage?.left ?? 0)) / zoom, y: (at.clientY - (stage?.top ?? 0)) / zoom };
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || panReady) return;
    event.preventDefault();
    event.stopPropagation();
    try {
      event.currentTarget.setPointerCapture(event.pointerId);
    } catch {
      // Painting works without the capture while the pointer stays over the stage.
    }
    pressMosaicBrush(tool, event, strokes, pagePoint);
  };

  const follow = (event: PointerEvent<HTMLDivElement>) => {
    const point = pagePoint(event);
    setCursor({ x: point.x * zoom, y: point.y * zoom });
  };

  const side = size * zoom;
  return (
    <div
      className={`tvk-mosaic-paint-surface${panReady ? " is-pan-ready" : ""}`}
      data-tool={subTool}
      onPointerDown={onPointerDown}
      onPointerMove={follow}
      onPointerEnter={follow}
      onPointerLeave={() => setCursor(null)}
    >
      {cursor && !panReady ? (
        <div
          className={`tvk-brush-cursor is-${subTool}`}
          style={{
            left: `${cursor.x - side / 2}px`,
            top: `${cursor.y - side / 2}px`,
            width: `${side}px`,
            height: `${side}px`,
          }}
          aria-hidden="true"
        />
      ) : null}
    </div>
  );
}
