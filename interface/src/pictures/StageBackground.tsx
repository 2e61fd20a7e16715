// The page's background illustration on the stage, as the one panel of its template: a press selects it.

import { memo, type CSSProperties, type PointerEvent } from "react";
import { useTranslation } from "react-i18next";
import type { PageTemplate } from "../document/schema";
import { hasPanelImage } from "../document/panelPictureFit";
import { PreviewImage, stageCoveredPixels } from "./previews";
import { BACKGROUND_PANEL_ID } from "./useBackgroundTemplate";

export interface StageBackgroundProps {
  template: PageTemplate;
  src: string;
  zoom: number;
  selected: boolean;
  onSelect: (panelId: string) => void;
}

export const StageBackground = memo(function StageBackground({
  template,
  src,
  zoom,
  selected,
  onSelect,
}: StageBackgroundProps) {
  const { t } = useTranslation();
  const panel = template.panels[0];
  if (!panel || !hasPanelImage(panel)) return null;
  const style: CSSProperties = {
    left: `${panel.offsetX * zoom}px`,
    top: `${panel.offsetY * zoom}px`,
    width: `${panel.imageWidth * panel.scale * zoom}px`,
    height: `${panel.imageHeight * (panel.scaleY ?? panel.scale) * zoom}px`,
    transform: panel.rotation ? `rotate(${panel.rotation}deg)` : undefined,
  };
  const press = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    // The stage would take the press as a click on the empty page and clear the selection.
    event.stopPropagation();
    onSelect(BACKGROUND_PANEL_ID);
  };
  return (
    <div className="tvk-stage-background">
      <div
        className={selected ? "tvk-panel-slot is-selected" : "tvk-panel-slot"}
        data-panel-id={BACKGROUND_PANEL_ID}
        onPointerDown={press}
      >
        <PreviewImage
          className="tvk-panel-image"
          src={src}
          coveredPx={stageCoveredPixels(panel.imageWidth, panel.imageHeight, panel, zoom)}
          originalWidth={panel.imageWidth}
          originalHeight={panel.imageHeight}
          alt={t("editor.canvas.backgroundAlt")}
          draggable={false}
          style={style}
        />
      </div>
    </div>
  );
});
