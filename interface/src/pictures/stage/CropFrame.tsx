// The crop frame over a crop rectangle: L-shaped corner handles, side bars and a Done button, and
// the cropped picture it stands on. Shared by the layer crop and the panel picture crop.

import type { PointerEvent } from "react";
import { useTranslation } from "react-i18next";
import type { CropRect } from "../../document/schema";
import type { CropHandle } from "../../document/layerGeometry";
import { coveredDevicePixels, devicePixelRatio, usePreviewSrc } from "../previews";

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

export interface CroppedPictureProps extends CropFrameProps {
  src: string;
  /** The picture's own size and its clamped crop rectangle, in picture pixels. */
  natural: { width: number; height: number };
  crop: CropRect;
  /** Screen pixels per picture pixel, across and down. */
  sx: number;
  sy: number;
}

/** The whole picture faint, the cropped part over it in full, and the crop frame on that part. */
export function CroppedPicture({ src: original, natural, crop, sx, sy, onHandleDown, onDone }: CroppedPictureProps) {
  const picture = { width: `${natural.width * sx}px`, height: `${natural.height * sy}px` };
  // The stage has just shown the picture at this size: its preview is at hand.
  const src =
    usePreviewSrc(original, coveredDevicePixels(natural.width * sx, natural.height * sy, devicePixelRatio())) ??
    original;
  return (
    <>
      <img className="tvk-crop-ghost" src={src} alt="" draggable={false} style={picture} />
      <div
        className="tvk-crop-window"
        style={{
          left: `${crop.x * sx}px`,
          top: `${crop.y * sy}px`,
          width: `${crop.width * sx}px`,
          height: `${crop.height * sy}px`,
        }}
      >
        <div className="tvk-crop-clip">
          <img
            className="tvk-crop-content"
            src={src}
            alt=""
            draggable={false}
            style={{ ...picture, left: `${-crop.x * sx}px`, top: `${-crop.y * sy}px` }}
          />
        </div>
        <CropFrame onHandleDown={onHandleDown} onDone={onDone} />
      </div>
    </>
  );
}
