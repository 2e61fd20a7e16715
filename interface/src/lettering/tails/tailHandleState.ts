// Dragging a tail handle, as a state of the stage tool: each move sends the handle's point in the
// bubble's artwork pixels as one coalesced change, so one drag is one undo step; a cancelled drag
// puts the tail back as the press found it.

import type { ImageLayer, Layer } from "../../document/schema";
import type { StageTool, ToolPointer } from "../../editor/stage/tool/stageTool";
import { tailPointFromPointer, type StageRect, type TailPoint, type TailPointKey } from "./tailGeometry";

export interface TailHandleContext {
  tool: StageTool;
  zoom(): number;
  stageRect(): StageRect;
  /** The layer as the page holds it now. */
  layer(id: string): Layer | undefined;
  movePoint(layerId: string, key: TailPointKey, point: TailPoint): void;
  /** Writes the layer back as it was (a gesture change, folded into the drag's step). */
  restore(layer: ImageLayer): void;
}

export function pressTailHandle(
  context: TailHandleContext,
  event: ToolPointer,
  layer: ImageLayer,
  key: TailPointKey,
): void {
  if (layer.locked || !layer.bubbleTail) return;
  let moved = false;
  context.tool.show({ guides: [] });
  context.tool.enter({
    claimant: "tailHandle",
    kind: "tail",
    hidesLayerButtons: true,
    pointerId: event.pointerId,
    move(move) {
      const now = context.layer(layer.id);
      if (now?.type !== "image" || !now.bubbleTail) return;
      moved = true;
      context.movePoint(
        layer.id,
        key,
        tailPointFromPointer(now, { x: move.clientX, y: move.clientY }, context.stageRect(), context.zoom()),
      );
    },
    release() {},
    cancel() {
      if (moved) context.restore(layer);
    },
  });
}
