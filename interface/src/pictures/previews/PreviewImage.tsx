// An <img> of a picture drawn from its preview at the size it is laid out at. Nothing is drawn while
// a large picture has no preview yet; the original's URL stays on the element for whoever looks for
// the picture.

import type { ImgHTMLAttributes } from "react";
import type { PreviewPriority } from "./previewJobs";
import { coveredDevicePixels } from "./previewSteps";
import { usePreviewSrc } from "./usePreviewSrc";

export interface PreviewImageProps extends Omit<ImgHTMLAttributes<HTMLImageElement>, "src" | "width" | "height"> {
  /** The original picture's URL. */
  src: string;
  /** The CSS pixels the whole picture is shown at, before any transform of the element. */
  shownWidth: number;
  shownHeight: number;
  /** The original's size, when known. */
  originalWidth?: number;
  originalHeight?: number;
  priority?: PreviewPriority;
}

export function devicePixelRatio(): number {
  return (typeof window !== "undefined" && window.devicePixelRatio) || 1;
}

export function PreviewImage({
  src,
  shownWidth,
  shownHeight,
  originalWidth,
  originalHeight,
  priority,
  ...image
}: PreviewImageProps) {
  const originalPx =
    originalWidth !== undefined && originalHeight !== undefined ? Math.max(originalWidth, originalHeight) : undefined;
  const shown = usePreviewSrc(src, coveredDevicePixels(shownWidth, shownHeight, devicePixelRatio()), {
    originalPx,
    priority,
  });
  if (!shown) return null;
  return <img {...image} src={shown} data-picture-src={src} />;
}
