// The handles of a selected bubble's tail, drawn inside its layer handles: the base ends and the
// tip, and for a triangle the two curve handles (a double click straightens that side). A press
// starts a tail drag of the stage tool.

import { useMemo, type CSSProperties, type PointerEvent } from "react";
import { useTranslation } from "react-i18next";
import type { ImageLayer } from "../../document/schema";
import { shallowEqual, useEditorValue } from "../../editor/context/EditorContext";
import type { LayerHandleExtrasProps } from "../../editor/stage/layerViews";
import { axisScale, effectiveCrop } from "../../document/layerGeometry";
import { pressTailHandle, type TailHandleContext } from "./tailHandleState";
import "../../styles/tails.css";
import { tailControls, tailShape, type TailCurveKey, type TailPointKey } from "./tailGeometry";

const POINT_LABELS = {
  baseStart: "editor.canvas.tailBaseStart",
  tip: "editor.canvas.tailTip",
  baseEnd: "editor.canvas.tailBaseEnd",
} as const;
const CURVE_LABELS = { curveStart: "editor.canvas.curveStart", curveEnd: "editor.canvas.curveEnd" } as const;

export function TailHandles({ layer, zoom }: LayerHandleExtrasProps) {
  const { t } = useTranslation();
  const { tool, getState, run, refs } = useEditorValue(
    ({ editor, refs, canvas }) => ({ tool: canvas.stageTool.tool, getState: editor.getState, run: editor.run, refs }),
    shallowEqual,
  );
  const context = useMemo<TailHandleContext>(
    () => ({
      tool,
      zoom: () => getState().project.editor.zoom,
      stageRect: () => refs.stageRef.current?.getBoundingClientRect() ?? { left: 0, top: 0 },
      layer: (id) => getState().page.layers.find((candidate) => candidate.id === id),
      movePoint: (layerId, key, point) => run("moveBubbleTailPoint", layerId, key, point),
      restore: (start) => run("transformLayers", [start]),
    }),
    [tool, getState, run, refs],
  );

  const tail = layer.type === "image" ? layer.bubbleTail : undefined;
  if (layer.type !== "image" || layer.locked || !tail) return null;
  const bubble: ImageLayer = layer;
  const scale = axisScale(bubble);
  const sx = Math.max(0.05, scale.x * zoom);
  const sy = Math.max(0.05, scale.y * zoom);
  const origin = effectiveCrop(bubble) ?? { x: 0, y: 0 };

  const press = (key: TailPointKey) => (event: PointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    pressTailHandle(context, event, bubble, key);
  };
  const place = (point: { x: number; y: number }): CSSProperties => ({
    left: `${point.x - origin.x}px`,
    top: `${point.y - origin.y}px`,
    transform: `translate(-50%, -50%) scale(${1 / sx}, ${1 / sy})`,
  });

  const controls = tailControls(tail);
  const curves: { key: TailCurveKey; at: { x: number; y: number } }[] =
    tailShape(tail) === "triangle"
      ? [
          { key: "curveStart", at: controls.nearControl },
          { key: "curveEnd", at: controls.farControl },
        ]
      : [];
  return (
    <div className="tvk-bubble-tail-handles" style={{ transform: `scale(${sx}, ${sy})` }}>
      {(["baseStart", "tip", "baseEnd"] as const).map((key) => (
        <button
          key={key}
          type="button"
          className={`tvk-bubble-tail-handle is-${key}`}
          aria-label={t(POINT_LABELS[key])}
          style={place(tail[key])}
          onPointerDown={press(key)}
        />
      ))}
      {curves.map(({ key, at }) => (
        <button
          key={key}
          type="button"
          className={`tvk-bubble-tail-handle is-curve${tail[key] ? " is-bent" : ""}`}
          aria-label={t(CURVE_LABELS[key])}
          title={t("editor.canvas.tailCurveHint")}
          style={place(at)}
          onPointerDown={press(key)}
          onDoubleClick={() => run("straightenBubbleTailSide", bubble.id, key)}
        />
      ))}
    </div>
  );
}
