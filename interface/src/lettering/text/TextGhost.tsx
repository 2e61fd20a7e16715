// The preview of the text about to be inserted, at the spot where insertion will place it.

import { useCallback, useState, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import type { TextForm } from "../../document/schema";
import { shallowEqual, useEditorValue } from "../../editor/context/EditorContext";
import type { StagePiece } from "../../editor/stage/stagePieces";
import { TextLayerView, type TextBoxSize } from "./TextLayerView";

export const TEXT_GHOST_OPACITY = 0.55;

export interface TextGhostProps {
  form: TextForm;
  canvas: { width: number; height: number };
  zoom: number;
}

export function TextGhost({ form, canvas, zoom }: TextGhostProps) {
  const { t } = useTranslation();
  const [height, setHeight] = useState(0);
  const onLayout = useCallback((size: TextBoxSize) => setHeight(size.height), []);
  const style = {
    left: (canvas.width / 2) * zoom,
    top: (canvas.height / 2) * zoom,
    opacity: form.opacity ?? TEXT_GHOST_OPACITY,
    "--tvk-ghost-offset": `${(height * zoom) / 2}px`,
  } as CSSProperties;
  return (
    <div className="tvk-text-ghost" aria-hidden="true" style={style}>
      <div className="tvk-text-ghost-content" style={{ transform: `translate(-50%, -50%) scale(${zoom})` }}>
        <TextLayerView form={form} onLayout={onLayout} />
      </div>
      <span className="tvk-text-ghost-badge">{t("editor.text.previewBadge")}</span>
    </div>
  );
}

function TextGhostOnStage() {
  const { textGhost, canvas, zoom } = useEditorValue(
    ({ editor, canvas }) => ({
      textGhost: canvas.textGhost,
      canvas: editor.page.canvas,
      zoom: editor.project.editor.zoom,
    }),
    shallowEqual,
  );
  return textGhost ? <TextGhost form={textGhost} canvas={canvas} zoom={zoom} /> : null;
}

/** The text tool's ghost of the text about to be placed, over the page's layers. */
export const TEXT_GHOST_OVERLAY: StagePiece = { name: "text ghost", rank: 400, component: TextGhostOnStage };
