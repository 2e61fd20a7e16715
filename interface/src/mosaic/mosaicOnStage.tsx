// The mosaic on the stage: the painted mosaic over the page's ground on every page and with every
// tool, and the surface that paints it while the mosaic tool paints.

import { useMemo } from "react";
import { shallowEqual, useEditorValue } from "../editor/context/EditorContext";
import type { StagePiece } from "../editor/stage/stagePieces";
import { MosaicOverlay } from "./MosaicOverlay";
import { MosaicPaintSurface } from "./MosaicPaintSurface";

function MosaicOnStage() {
  const { canvas, zoom, setOverlayCanvas } = useEditorValue(
    ({ editor, mosaic }) => ({
      canvas: editor.page.canvas,
      zoom: editor.project.editor.zoom,
      setOverlayCanvas: mosaic.setOverlayCanvas,
    }),
    shallowEqual,
  );
  return <MosaicOverlay canvas={canvas} zoom={zoom} setCanvas={setOverlayCanvas} />;
}

function MosaicPaintingOnStage() {
  const { painting, tool, beginStroke, moveStroke, endStroke, subTool, size, zoom, stageRef } = useEditorValue(
    ({ editor, canvas, mosaic, mosaicPainting, refs }) => ({
      painting: mosaicPainting,
      tool: canvas.stageTool.tool,
      beginStroke: mosaic.beginStroke,
      moveStroke: mosaic.moveStroke,
      endStroke: mosaic.endStroke,
      subTool: mosaic.tool,
      size: mosaic.tool === "nori" ? mosaic.noriSize : mosaic.brushSize,
      zoom: editor.project.editor.zoom,
      stageRef: refs.stageRef,
    }),
    shallowEqual,
  );
  const strokes = useMemo(() => ({ beginStroke, moveStroke, endStroke }), [beginStroke, moveStroke, endStroke]);
  if (!painting) return null;
  return (
    <MosaicPaintSurface tool={tool} strokes={strokes} subTool={subTool} size={size} zoom={zoom} stageRef={stageRef} />
  );
}

/** Over the page's ground, under the page's layers. */
export const MOSAIC_STAGE_LAYER: StagePiece = { name: "mosaic", rank: 300, component: MosaicOnStage };
/** Over everything else: the brush takes the presses anywhere on the page. */
export const MOSAIC_PAINT_OVERLAY: StagePiece = {
  name: "mosaic painting",
  rank: 700,
  component: MosaicPaintingOnStage,
};
