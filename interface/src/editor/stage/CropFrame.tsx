// The crop frame over a crop rectangle: L-shaped corner handles, side bars and a Done button. Shared
// by the layer crop and the panel picture crop; the caller places it over the rectangle.

import type { PointerEvent } from "react";
import { useTranslation } from "react-i18next";
import type { CropHandle } from "../store/layerGeometry";

const HANDLE_LABELS: Record<CropHandle, string> = {
  tl: "editor.canvas.cropCornerTl",
  tr: "editor.canvas.cropCornerTr",
  bl: "editor.canvas.cropCornerBl",
  br: "editor.canvas.cropCornerBr",
  t: "editor.canvas.cropSideTop",
  r: "editor.canvas.cropSideRight",
  b: "editor.canvas.cropSideBottom",
  l: "editor.canvas.cropSideLeft",
};
const HANDLES: readonly CropHandle[] = ["tl", "tr", "bl", "br", "t", "r", "b", "l"];

export interface CropFrameProps {
  onHandleDown(event: PointerEvent<HTMLElement>, handle: CropHandle): void;
  onDone(): void;
}

export function CropFrame({ onHandleDown, onDone }: CropFrameProps) {
  const { t } = useTranslation();
  return (
    <div className="tvk-crop-frame">
      {HANDLES.map((handle) => (
        <button
          key={handle}
          type="button"
          className={`tvk-crop-handle is-${handle}`}
          aria-label={t(HANDLE_LABELS[handle])}
          data-crop-handle={handle}
          onPointerDown={(event) => onHandleDown(event, handle)}
        />
      ))}
      <button
        type="button"
        className="tvk-crop-done"
        onPointerDown={(event) => event.stopPropagation()}
        onClick={onDone}
      >
        {t("editor.canvas.cropDone")}
      </button>
    </div>
  );
}
