// The painter's overlay canvas on the stage, shown at page scale above the page's layers.

import type { Size } from "../document/paper";
import "../styles/mosaic.css";

export function MosaicOverlay({
  canvas,
  zoom,
  setCanvas,
}: {
  canvas: Size;
  zoom: number;
  setCanvas: (canvas: HTMLCanvasElement | null) => void;
}) {
  return (
    <canvas
      ref={setCanvas}
      className="tvk-mosaic-overlay"
      aria-hidden="true"
      style={{ width: `${canvas.width * zoom}px`, height: `${canvas.height * zoom}px` }}
    />
  );
}
