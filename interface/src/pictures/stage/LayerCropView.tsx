// A picture layer in crop mode: the whole artwork where it lies on the page, faint, with the
// cropped part over it in full and the crop frame on the crop rectangle.

import type { PointerEvent } from "react";
import type { ImageLayer } from "../../document/schema";
import { axisScale, clampCrop, cropViewCenter, type CropHandle } from "../../document/layerGeometry";
import { CroppedPicture } from "./CropFrame";

export interface LayerCropViewProps {
  layer: ImageLayer;
  src: string;
  zoom: number;
  onHandleDown(event: PointerEvent<HTMLElement>, layer: ImageLayer, handle: CropHandle): void;
  onDone(): void;
}

export function LayerCropView({ layer, src, zoom, onHandleDown, onDone }: LayerCropViewProps) {
  const scale = axisScale(layer);
  const centre = cropViewCenter(layer);
  const crop = clampCrop(layer.crop, layer);
  const sx = scale.x * zoom;
  const sy = scale.y * zoom;
  const picture = { width: `${layer.width * sx}px`, height: `${layer.height * sy}px` };
  return (
    <div
      className="tvk-layer-crop-view"
      data-crop-layer-id={layer.id}
      style={{
        left: `${centre.x * zoom}px`,
        top: `${centre.y * zoom}px`,
        ...picture,
        transform: `translate(-50%, -50%) rotate(${layer.rotation}deg)`,
      }}
      // Presses inside the crop view never reach the page.
      onPointerDown={(event) => event.stopPropagation()}
    >
      <CroppedPicture
        src={src}
        natural={layer}
        crop={crop}
        sx={sx}
        sy={sy}
        onHandleDown={(event, handle) => onHandleDown(event, layer, handle)}
        onDone={onDone}
      />
    </div>
  );
}
