// Where the pasteboard and the print guides go around a page with a print paper, in screen pixels
// relative to the stage element's top left corner.

import {
  bleedSizeMm,
  printRects,
  sheetOffsetMm,
  stageTrimMarkLines,
  TRIM_MARK_LENGTH_MM,
  type PrintPreset,
  type Rect,
  type Segment,
  type Size,
} from "../../document/paper";

export interface PasteboardBox {
  /** How far the sheet reaches past the stage on the left and right, and at the top and bottom. */
  insetX: number;
  insetY: number;
}

/** The next larger sheet, centred on the page: its reach beyond the page at this zoom. */
export function pasteboardBox(paper: PrintPreset, canvas: Size, zoom: number): PasteboardBox {
  const bleed = bleedSizeMm(paper);
  const offset = sheetOffsetMm(paper);
  return {
    insetX: (offset.x / bleed.width) * canvas.width * zoom,
    insetY: (offset.y / bleed.height) * canvas.height * zoom,
  };
}

export interface PrintGuideGeometry {
  /** The guide drawing's box; it reaches past the page so that the trim marks fit. */
  box: Rect;
  /** Rectangles and marks inside that box. */
  bleed: Rect;
  trim: Rect;
  frame: Rect;
  marks: Segment[];
}

/** The page's bleed, trim and frame rectangles and its trim marks at this zoom. */
export function printGuideGeometry(paper: PrintPreset, canvas: Size, zoom: number): PrintGuideGeometry {
  const bleedMm = bleedSizeMm(paper);
  // Each axis has its own millimetre, so a stretched canvas keeps its guides on the paper.
  const mmX = (canvas.width / bleedMm.width) * zoom;
  const mmY = (canvas.height / bleedMm.height) * zoom;
  const reachX = TRIM_MARK_LENGTH_MM * mmX;
  const reachY = TRIM_MARK_LENGTH_MM * mmY;
  const rects = printRects(paper, canvas);
  const onScreen = (rect: Rect): Rect => ({
    x: rect.x * zoom + reachX,
    y: rect.y * zoom + reachY,
    width: rect.width * zoom,
    height: rect.height * zoom,
  });
  return {
    box: { x: -reachX, y: -reachY, width: canvas.width * zoom + 2 * reachX, height: canvas.height * zoom + 2 * reachY },
    bleed: { x: reachX, y: reachY, width: canvas.width * zoom, height: canvas.height * zoom },
    trim: onScreen(rects.trim),
    frame: onScreen(rects.frame),
    marks: stageTrimMarkLines(paper).map(([[x1, y1], [x2, y2]]): Segment => [
      [x1 * mmX + reachX, y1 * mmY + reachY],
      [x2 * mmX + reachX, y2 * mmY + reachY],
    ]),
  };
}
