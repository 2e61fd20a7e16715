// The handles of panel editing over the template, at the stage's zoom: one per gutter between
// panels, and for the selected panel one per edge (a diamond) and per vertex (a circle), with the
// panel's size above it. Pressing a handle starts its drag; double-clicking an edge handle adds a
// vertex there, double-clicking a vertex removes it.

import type { CSSProperties, PointerEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Size } from "../document/paper";
import { bleedSizeMm } from "../document/paper";
import type { PageTemplate } from "../document/schema";
import type { EditHandleTarget } from "./editing/panelEditStates";
import type { Gutter } from "./editing/gutters";
import { polygonBounds } from "../document/polygons";

export interface PanelEditLayerProps {
  template: PageTemplate;
  canvas: Size;
  zoom: number;
  selectedPanelId: string | null;
  gutters: readonly Gutter[];
  gutterWidthPx: number;
  onHandleDown: (event: PointerEvent<HTMLElement>, target: EditHandleTarget) => void;
  onHandleDoubleClick: (target: EditHandleTarget) => void;
}

const GUTTER_HANDLE_MIN = 28;
const GUTTER_HANDLE_MAX = 72;
const GUTTER_HANDLE_MIN_THICKNESS = 8;
const READOUT_GAP = 8;

export function PanelEditLayer({
  template,
  canvas,
  zoom,
  selectedPanelId,
  gutters,
  gutterWidthPx,
  onHandleDown,
  onHandleDoubleClick,
}: PanelEditLayerProps) {
  const { t } = useTranslation();
  const selected = template.panels.find((panel) => panel.id === selectedPanelId);
  const handle = (target: EditHandleTarget) => ({
    onPointerDown: (event: PointerEvent<HTMLElement>) => onHandleDown(event, target),
    onDoubleClick: () => onHandleDoubleClick(target),
  });

  return (
    <div
      className="tvk-panel-edit-layer"
      style={{ width: `${canvas.width * zoom}px`, height: `${canvas.height * zoom}px` }}
    >
      {selected
        ? selected.points.map((point, index) => {
            const next = selected.points[(index + 1) % selected.points.length];
            return [
              <button
                key={`edge-${index}`}
                type="button"
                className="tvk-edit-edge"
                style={{
                  left: `${((point[0] + next[0]) / 2) * zoom}px`,
                  top: `${((point[1] + next[1]) / 2) * zoom}px`,
                }}
                aria-label={t("editor.panelEdit.edgeHandle", { index: index + 1 })}
                {...handle({ kind: "edge", panelId: selected.id, index })}
              />,
              <button
                key={`vertex-${index}`}
                type="button"
                className="tvk-edit-vertex"
                style={{ left: `${point[0] * zoom}px`, top: `${point[1] * zoom}px` }}
                aria-label={t("editor.panelEdit.vertexHandle", { index: index + 1 })}
                {...handle({ kind: "vertex", panelId: selected.id, index })}
              />,
            ];
          })
        : null}
      {/* Last, so that a gutter's handle lies over the edge handles of the panels beside it. */}
      {gutters.map((gutter, index) => {
        const [a, b] = gutter.segment;
        const length = Math.hypot(b[0] - a[0], b[1] - a[1]) * zoom;
        const style: CSSProperties = {
          left: `${((a[0] + b[0]) / 2) * zoom}px`,
          top: `${((a[1] + b[1]) / 2) * zoom}px`,
          width: `${Math.min(GUTTER_HANDLE_MAX, Math.max(GUTTER_HANDLE_MIN, length / 2))}px`,
          height: `${Math.max(GUTTER_HANDLE_MIN_THICKNESS, gutterWidthPx * zoom)}px`,
          transform: `translate(-50%, -50%) rotate(${Math.atan2(b[1] - a[1], b[0] - a[0])}rad)`,
        };
        return (
          <button
            key={`${gutter.a.panelId}:${gutter.a.edgeIndex}:${gutter.b.panelId}:${gutter.b.edgeIndex}`}
            type="button"
            className="tvk-edit-gutter"
            style={style}
            aria-label={t("editor.panelEdit.gutterHandle", { index: index + 1 })}
            {...handle({ kind: "gutter", pair: gutter })}
          />
        );
      })}
      {selected ? <PanelSizeReadout points={selected.points} template={template} canvas={canvas} zoom={zoom} /> : null}
    </div>
  );
}

function PanelSizeReadout({
  points,
  template,
  canvas,
  zoom,
}: {
  points: PageTemplate["panels"][number]["points"];
  template: PageTemplate;
  canvas: Size;
  zoom: number;
}) {
  const { t } = useTranslation();
  const box = polygonBounds(points);
  const paper = template.printPreset;
  let text: string;
  if (paper) {
    const bleed = bleedSizeMm(paper);
    const mm = (value: number) => (Math.round(value * 10) / 10).toFixed(1);
    text = t("editor.panelEdit.panelSizeValue", {
      width: mm((box.width / canvas.width) * bleed.width),
      height: mm((box.height / canvas.height) * bleed.height),
    });
  } else {
    text = t("editor.panelEdit.panelSizePx", { width: Math.round(box.width), height: Math.round(box.height) });
  }
  return (
    <div
      className="tvk-panel-size-readout"
      style={{ left: `${(box.x + box.width / 2) * zoom}px`, top: `${box.y * zoom - READOUT_GAP}px` }}
      aria-live="polite"
    >
      {text}
    </div>
  );
}
