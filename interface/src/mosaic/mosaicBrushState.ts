// The mosaic brush as a state of the stage tool: a press on the painting surface begins a stroke,
// the moves of its pointer paint, the release ends it at the release point, and a drag called off
// (or one whose button came up unseen) ends without a point, which draws no bar.

import type { StageTool, ToolPointer } from "../editor/stage/tool/stageTool";
import type { PagePoint } from "./mosaicPainter";

export interface MosaicStrokes {
  beginStroke(point: PagePoint): void;
  moveStroke(point: PagePoint): void;
  endStroke(point?: PagePoint): void;
}

export function pressMosaicBrush(
  tool: StageTool,
  event: ToolPointer,
  strokes: MosaicStrokes,
  pagePoint: (at: Pick<ToolPointer, "clientX" | "clientY">) => PagePoint,
): void {
  strokes.beginStroke(pagePoint(event));
  tool.enter({
    claimant: "mosaicBrush",
    kind: "mosaic-stroke",
    pointerId: event.pointerId,
    move: (move) => strokes.moveStroke(pagePoint(move)),
    release: (at) => strokes.endStroke(at ? pagePoint(at) : undefined),
    cancel: () => strokes.endStroke(),
  });
}
