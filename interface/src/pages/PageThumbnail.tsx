// A page in miniature: the background picture and the template's panels with their pictures.
// Layers are left out; the thumbnail only helps to find a page.

import { Lock } from "lucide-react";
import { useRef, type CSSProperties } from "react";
import type { Panel, Page } from "../document/schema";
import { polygonClipPath, cropInset } from "../panels";
import { axisScale } from "../document/layerGeometry";
import type { PageAssets } from "../document/projectAssets";
import { coveredDevicePixels, devicePixelRatio, PreviewImage, useInSight } from "../pictures";

export const THUMB_WIDTH_PX = 86;
export const THUMB_HEIGHT_PX = 115;

function PanelPicture({ panel, src, zoom }: { panel: Panel; src: string; zoom: number }) {
  if (panel.imageWidth === undefined || panel.imageHeight === undefined) return null;
  const scale = axisScale(panel);
  const style: CSSProperties = {
    left: panel.offsetX * zoom,
    top: panel.offsetY * zoom,
    width: panel.imageWidth * scale.x * zoom,
    height: panel.imageHeight * scale.y * zoom,
    transform: panel.rotation ? `rotate(${panel.rotation}deg)` : undefined,
    clipPath: cropInset(panel, zoom),
  };
  return (
    <PreviewImage
      className="tvk-page-thumb-panel-image"
      src={src}
      coveredPx={coveredDevicePixels(style.width as number, style.height as number, devicePixelRatio())}
      originalWidth={panel.imageWidth}
      originalHeight={panel.imageHeight}
      priority="thumbnail"
      alt=""
      draggable={false}
      style={style}
    />
  );
}

export interface PageThumbnailProps {
  page: Page;
  assets: PageAssets;
  lockedLabel: string;
}

export function PageThumbnail({ page, assets, lockedLabel }: PageThumbnailProps) {
  const { width, height } = page.canvas;
  const zoom = Math.min(THUMB_WIDTH_PX / width, THUMB_HEIGHT_PX / height);
  // A page's pictures are made into thumbnails once the card comes into sight.
  const box = useRef<HTMLSpanElement>(null);
  const inSight = useInSight(box);
  return (
    <span ref={box} className="tvk-page-thumb" style={{ width: width * zoom, height: height * zoom }}>
      {inSight && assets.background && (
        <PreviewImage
          className="tvk-page-thumb-bg"
          src={assets.background.previewUrl}
          coveredPx={coveredDevicePixels(width * zoom, height * zoom, devicePixelRatio())}
          priority="thumbnail"
          alt=""
          draggable={false}
          loading="lazy"
        />
      )}
      {page.template?.panels.map((panel) => {
        const src = inSight ? assets.images.get(panel.id)?.previewUrl : undefined;
        return (
          <span
            key={panel.id}
            className="tvk-page-thumb-panel"
            style={{ clipPath: polygonClipPath(panel.points, zoom) }}
          >
            {src !== undefined && <PanelPicture panel={panel} src={src} zoom={zoom} />}
          </span>
        );
      })}
      {page.layers.length > 0 && <span className="tvk-page-thumb-layers">{page.layers.length}</span>}
      {page.locked && (
        <span className="tvk-page-thumb-lock" title={lockedLabel} aria-label={lockedLabel} role="img">
          <Lock size={12} aria-hidden="true" />
        </span>
      )}
    </span>
  );
}
