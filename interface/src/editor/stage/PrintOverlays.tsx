// The pasteboard behind a page with a print paper and the print guides over it.

import { memo } from "react";
import type { PrintPreset, Rect, Size } from "../../document/paper";
import { pasteboardBox, printGuideGeometry } from "./printGeometry";

// Memoised like the layers: a drag re-renders the stage on every move, the paper does not change.
export const Pasteboard = memo(function Pasteboard({
  paper,
  canvas,
  zoom,
  ground,
}: {
  paper: PrintPreset;
  canvas: Size;
  zoom: number;
  ground: string | undefined;
}) {
  const { insetX, insetY } = pasteboardBox(paper, canvas, zoom);
  return (
    <>
      <div
        className="tvk-pasteboard"
        aria-hidden="true"
        style={{ left: `${-insetX}px`, top: `${-insetY}px`, right: `${-insetX}px`, bottom: `${-insetY}px` }}
      />
      {/* The sheet must not cover the page's own ground. */}
      <div className="tvk-pasteboard-ground" aria-hidden="true" style={ground ? { background: ground } : undefined} />
    </>
  );
});

function GuideRect({ rect, className }: { rect: Rect; className: string }) {
  return <rect className={className} x={rect.x} y={rect.y} width={rect.width} height={rect.height} />;
}

/** Drawn in screen pixels, so every line stays one pixel wide whatever the zoom. */
export const PrintGuides = memo(function PrintGuides({
  paper,
  canvas,
  zoom,
}: {
  paper: PrintPreset;
  canvas: Size;
  zoom: number;
}) {
  const geometry = printGuideGeometry(paper, canvas, zoom);
  const { box } = geometry;
  return (
    <svg
      className="tvk-panel-outline tvk-print-guides tvk-print-overlays"
      aria-hidden="true"
      width={box.width}
      height={box.height}
      viewBox={`0 0 ${box.width} ${box.height}`}
      style={{ left: `${box.x}px`, top: `${box.y}px` }}
    >
      <GuideRect rect={geometry.bleed} className="tvk-guide-bleed" />
      <GuideRect rect={geometry.trim} className="tvk-guide-trim" />
      <GuideRect rect={geometry.frame} className="tvk-guide-frame" />
      <g className="tvk-guide-tonbo">
        {geometry.marks.map(([[x1, y1], [x2, y2]], index) => (
          <line key={index} x1={x1} y1={y1} x2={x2} y2={y2} />
        ))}
      </g>
    </svg>
  );
});
