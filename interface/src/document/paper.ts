// Paper presets and the print geometry of a page: trim, bleed, basic frame, sheet and trim marks.
// Everything here is pure and works on the constant tables below.

export const PRINT_PRESETS = ["A4", "A4-L", "A5", "A5-L", "B5", "B5-L", "B4", "B4-L"] as const;
export type PrintPreset = (typeof PRINT_PRESETS)[number];

/** The portrait papers in the order they are offered to the user. */
export const PORTRAIT_PAPERS = ["A4", "A5", "B5", "B4"] as const;
export type PortraitPaper = (typeof PORTRAIT_PAPERS)[number];

export type PaperOrientation = "portrait" | "landscape";

export interface Size {
  width: number;
  height: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type Point = [number, number];

/** A point on the page, in page pixels. */
export interface PagePoint {
  x: number;
  y: number;
}
export type Segment = [Point, Point];

export const BLEED_MM = 3;
export const TRIM_MARK_LENGTH_MM = 8;
/** Canvas pixels per point of 1/72 inch: pages are made at 144 pixels per inch. */
const PIXELS_PER_POINT = 2;
const MAX_CANVAS_SIDE = 4096;
const MM_PER_INCH = 25.4;
const POINTS_PER_INCH = 72;

interface PaperSizes {
  trimMm: Size;
  baseFrameMm: Size;
  sheetMm: Size;
}

// Portrait sizes; the sheet is the next larger paper, which holds the bleed box with its marks.
const PAPERS: Record<PortraitPaper, PaperSizes> = {
  A4: {
    trimMm: { width: 210, height: 297 },
    baseFrameMm: { width: 150, height: 220 },
    sheetMm: { width: 257, height: 364 },
  },
  A5: {
    trimMm: { width: 148, height: 210 },
    baseFrameMm: { width: 116, height: 173 },
    sheetMm: { width: 182, height: 257 },
  },
  B5: {
    trimMm: { width: 182, height: 257 },
    baseFrameMm: { width: 150, height: 220 },
    sheetMm: { width: 210, height: 297 },
  },
  B4: {
    trimMm: { width: 257, height: 364 },
    baseFrameMm: { width: 180, height: 270 },
    sheetMm: { width: 297, height: 420 },
  },
};

export function isPrintPreset(value: unknown): value is PrintPreset {
  return typeof value === "string" && (PRINT_PRESETS as readonly string[]).includes(value);
}

export function isLandscapePreset(paper: PrintPreset): boolean {
  return paper.endsWith("-L");
}

export function basePaper(paper: PrintPreset): PortraitPaper {
  return (isLandscapePreset(paper) ? paper.slice(0, -2) : paper) as PortraitPaper;
}

export function presetWithOrientation(paper: PrintPreset, orientation: PaperOrientation): PrintPreset {
  const base = basePaper(paper);
  return orientation === "landscape" ? (`${base}-L` as PrintPreset) : base;
}

function oriented(paper: PrintPreset, size: Size): Size {
  return isLandscapePreset(paper) ? { width: size.height, height: size.width } : { ...size };
}

export function trimSizeMm(paper: PrintPreset): Size {
  return oriented(paper, PAPERS[basePaper(paper)].trimMm);
}

export function baseFrameSizeMm(paper: PrintPreset): Size {
  return oriented(paper, PAPERS[basePaper(paper)].baseFrameMm);
}

export function bleedSizeMm(paper: PrintPreset): Size {
  const trim = trimSizeMm(paper);
  return { width: trim.width + 2 * BLEED_MM, height: trim.height + 2 * BLEED_MM };
}

/** Canvas pixels for a size in points: 144 pixels per inch, the long side capped at the canvas limit. */
export function canvasSizeFromPoints(size: Size): Size {
  const longSide = Math.max(size.width, size.height);
  const factor = longSide * PIXELS_PER_POINT > MAX_CANVAS_SIDE ? MAX_CANVAS_SIDE / longSide : PIXELS_PER_POINT;
  // Math.round rounds halves upwards, which is the rule for these positive sizes.
  return { width: Math.round(size.width * factor), height: Math.round(size.height * factor) };
}

export function pageCanvasSize(paper: PrintPreset): Size {
  const bleed = bleedSizeMm(paper);
  const toPoints = (mm: number) => (mm * POINTS_PER_INCH) / MM_PER_INCH;
  return canvasSizeFromPoints({ width: toPoints(bleed.width), height: toPoints(bleed.height) });
}

/** The basic frame in millimetres from the bleed box's top left. */
export function baseFrameRectMm(paper: PrintPreset): Rect {
  const trim = trimSizeMm(paper);
  const frame = baseFrameSizeMm(paper);
  return {
    x: BLEED_MM + (trim.width - frame.width) / 2,
    y: BLEED_MM + (trim.height - frame.height) / 2,
    width: frame.width,
    height: frame.height,
  };
}

/** Trim and frame rectangles in the canvas's pixels; each axis has its own scale, so a stretched canvas gets stretched guides. */
export function printRects(paper: PrintPreset, canvas: Size): { trim: Rect; frame: Rect } {
  const bleed = bleedSizeMm(paper);
  const sx = canvas.width / bleed.width;
  const sy = canvas.height / bleed.height;
  const trim = trimSizeMm(paper);
  const frame = baseFrameRectMm(paper);
  return {
    trim: { x: BLEED_MM * sx, y: BLEED_MM * sy, width: trim.width * sx, height: trim.height * sy },
    frame: { x: frame.x * sx, y: frame.y * sy, width: frame.width * sx, height: frame.height * sy },
  };
}

export function sheetPaper(paper: PrintPreset): Size {
  return oriented(paper, PAPERS[basePaper(paper)].sheetMm);
}

/** Offset of the bleed box centred on the sheet, in millimetres. */
export function sheetOffsetMm(paper: PrintPreset): { x: number; y: number } {
  const sheet = sheetPaper(paper);
  const bleed = bleedSizeMm(paper);
  return { x: (sheet.width - bleed.width) / 2, y: (sheet.height - bleed.height) / 2 };
}

/** The 24 trim-mark segments in sheet millimetres: 16 corner segments, then top, bottom, left and right centre marks. */
export function trimMarkLines(paper: PrintPreset): Segment[] {
  const o = BLEED_MM;
  const s = TRIM_MARK_LENGTH_MM;
  const offset = sheetOffsetMm(paper);
  const trim = trimSizeMm(paper);
  const l = offset.x + o;
  const u = offset.y + o;
  const d = l + trim.width;
  const h = u + trim.height;
  const lines: Segment[] = [];

  const corners: Array<[number, number, number, number]> = [
    [l, u, -1, -1],
    [l, h, -1, 1],
    [d, u, 1, -1],
    [d, h, 1, 1],
  ];
  for (const [x, y, kx, ky] of corners) {
    lines.push([
      [x + kx * o, y],
      [x + kx * (o + s), y],
    ]);
    lines.push([
      [x, y + ky * o],
      [x, y + ky * (o + s)],
    ]);
    lines.push([
      [x + kx * o, y + ky * o],
      [x + kx * (o + s), y + ky * o],
    ]);
    lines.push([
      [x + kx * o, y + ky * o],
      [x + kx * o, y + ky * (o + s)],
    ]);
  }

  const cx = (l + d) / 2;
  const cy = (u + h) / 2;
  for (const [y, k] of [
    [u, -1],
    [h, 1],
  ] as const) {
    lines.push([
      [cx, y + k * o],
      [cx, y + k * (o + s)],
    ]);
    lines.push([
      [cx - s / 2, y + k * (o + s / 2)],
      [cx + s / 2, y + k * (o + s / 2)],
    ]);
  }
  for (const [x, k] of [
    [l, -1],
    [d, 1],
  ] as const) {
    lines.push([
      [x + k * o, cy],
      [x + k * (o + s), cy],
    ]);
    lines.push([
      [x + k * (o + s / 2), cy - s / 2],
      [x + k * (o + s / 2), cy + s / 2],
    ]);
  }
  return lines;
}

/** The trim marks in millimetres from the bleed box's top left; marks outside it have negative coordinates. */
export function stageTrimMarkLines(paper: PrintPreset): Segment[] {
  const offset = sheetOffsetMm(paper);
  return trimMarkLines(paper).map(([[x1, y1], [x2, y2]]): Segment => [
    [x1 - offset.x, y1 - offset.y],
    [x2 - offset.x, y2 - offset.y],
  ]);
}
