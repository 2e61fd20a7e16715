// An <img> of a picture drawn from its preview at the size it is laid out at. Nothing is drawn while
// a large picture has no preview yet; the original's URL stays on the element for whoever looks for
// the picture.

import type { ImgHTMLAttributes } from "react";
import type { PreviewPriority } from "./previewJobs";
import { usePreviewSrc } from "./usePreviewSrc";

export interface PreviewImageProps extends Omit<ImgHTMLAttributes<HTMLImageElement>, "src" | "width" | "height"> {
  /** The original picture's URL. */
  src: string;
  /**
   * The device pixels the whole picture covers on its longer side, before any transform of the
   * element: `stageCoveredPixels` on the stage, so the stage asks for what was made ahead of it.
   */
  coveredPx: number;
  /** The original's size, when known. */
  originalWidth?: number;
  originalHeight?: number;
  priority?: PreviewPriority;
}

export function devicePixelRatio(): number {
  return (typeof window !== "undefined" && window.devicePixelRatio) || 1;
}

export function PreviewImage({ src, coveredPx, originalWidth, originalHeight, priority, ...image }: PreviewImageProps) {
  const originalPx =
    originalWidth !== undefined && originalHeight !== undefined ? Math.max(originalWidth, originalHeight) : undefined;
  const shown = usePreviewSrc(src, coveredPx, { originalPx, priority });
  if (!shown) return null;
  return <img {...image} src={shown} data-picture-src={src} />;
}
