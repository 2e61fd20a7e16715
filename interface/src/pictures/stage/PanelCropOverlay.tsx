// A panel's picture in crop mode: the whole picture where it lies, faint, turned with it, the
// cropped part over it in full, and the crop frame on the crop rectangle.

import type { PointerEvent } from "react";
import type { PanelWithImage } from "../../document/panelPictureFit";
import { clampCrop, type CropHandle } from "../../document/layerGeometry";
import { CroppedPicture } from "./CropFrame";

export interface PanelCropOverlayProps {
  panel: PanelWithImage;
  src: string;
  zoom: number;
  onHandleDown(event: PointerEvent<HTMLElement>, panelId: string, handle: CropHandle): void;
  onDone(): void;
}

export function PanelCropOverlay({ panel, src, zoom, onHandleDown, onDone }: PanelCropOverlayProps) {
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  const sx = panel.scale * zoom;
  const sy = (panel.scaleY ?? panel.scale) * zoom;
  const crop = clampCrop(panel.crop, natural);
  const picture = { width: `${natural.width * sx}px`, height: `${natural.height * sy}px` };
  return (
    <div
      className="tvk-panel-crop-overlay"
      data-crop-panel-id={panel.id}
      style={{
        left: `${panel.offsetX * zoom}px`,
        top: `${panel.offsetY * zoom}px`,
        ...picture,
        transform: panel.rotation ? `rotate(${panel.rotation}deg)` : undefined,
      }}
      // Presses inside the crop view never reach the page.
      onPointerDown={(event) => event.stopPropagation()}
    >
      <CroppedPicture
        src={src}
        natural={natural}
        crop={crop}
        sx={sx}
        sy={sy}
        onHandleDown={(event, handle) => onHandleDown(event, panel.id, handle)}
        onDone={onDone}
      />
    </div>
  );
}
