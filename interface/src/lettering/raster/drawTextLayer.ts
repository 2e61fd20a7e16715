// A text layer drawn on a 2D canvas the way the stage lays it out: the same line advance, column
// order, alignment, gradient box and outline (twice its width, under the fill).

import type { TextLayer } from "../../document/schema";
import { quoteFontFamily } from "../fontFamily";
import { LINE_HEIGHT, TEXT_MITER_LIMIT, splitTextLines, type TextLook } from "../text/textConstants";
import type { Drawing2D } from "./drawing";
import { verticalFontFamily } from "./verticalFontFace";

export interface TextPiece {
  text: string;
  x: number;
  y: number;
}

export interface TextBox {
  width: number;
  height: number;
}

const ALONG = { start: 0, center: 0.5, end: 1 } as const;

/**
 * The canvas font. Vertical text asks for the family's vertical-forms face first, and for the
 * family itself while that face is loading or where it cannot be made.
 */
export function textLayerFont(layer: Pick<TextLook, "font" | "size" | "orientation">): string {
  const family = quoteFontFamily(layer.font);
  const vertical = layer.orientation === "vertical" ? verticalFontFamily(layer.font) : undefined;
  return `${layer.size}px ${vertical ? `${quoteFontFamily(vertical)}, ${family}` : family}`;
}

/** The text's box and its pieces, centred on the origin; the context measures horizontal lines. */
export function layoutTextLayer(context: Drawing2D, layer: TextLook): { box: TextBox; pieces: TextPiece[] } {
  const lines = splitTextLines(layer.text);
  const size = layer.size;
  const advance = size * LINE_HEIGHT;
  const along = ALONG[layer.align ?? "start"];
  const lineOffset = (index: number) => ((lines.length - 1) / 2 - index) * advance;

  if (layer.orientation === "vertical") {
    // One piece per character, counted as code points, each in a cell one size high.
    const columns = lines.map((line) => Array.from(line));
    const longest = Math.max(1, ...columns.map((column) => column.length));
    const pieces = columns.flatMap((column, m) => {
      const shift = (longest - column.length) * size * along;
      return column.map((char, k) => ({ text: char, x: lineOffset(m), y: (k - (longest - 1) / 2) * size + shift }));
    });
    return { box: { width: size + (lines.length - 1) * advance, height: longest * size }, pieces };
  }

  const widths = lines.map((line) => context.measureText(line).width);
  const widest = Math.max(0, ...widths);
  const pieces = lines.map((line, index) => ({
    text: line,
    x: -widest / 2 + (widest - widths[index]) * along,
    y: (index - (lines.length - 1) / 2) * advance,
  }));
  return { box: { width: Math.max(size, widest), height: size + (lines.length - 1) * advance }, pieces };
}

/** The gradient's two ends for a box W x H at `angle` degrees, as a style sheet runs it over the box. */
export function gradientVector(box: TextBox, angle: number): [number, number, number, number] {
  const a = (angle * Math.PI) / 180;
  const span = Math.abs(box.width * Math.sin(a)) + Math.abs(box.height * Math.cos(a));
  const dx = (Math.sin(a) * span) / 2;
  const dy = (Math.cos(a) * span) / 2;
  return [-dx, dy, dx, -dy];
}

/** Draws the text layer centred on the origin (the caller has placed, rotated and scaled the origin). */
export function drawTextLayer(context: Drawing2D, layer: TextLayer | TextLook): void {
  context.font = textLayerFont(layer);
  context.textBaseline = "middle";
  context.lineJoin = layer.lineJoin ?? "round";
  context.miterLimit = TEXT_MITER_LIMIT;
  context.strokeStyle = layer.stroke;
  const { box, pieces } = layoutTextLayer(context, layer);
  const gradient = layer.fillGradient;
  if (gradient) {
    const paint = context.createLinearGradient(...gradientVector(box, gradient.angle));
    paint.addColorStop(0, gradient.from);
    paint.addColorStop(1, gradient.to);
    context.fillStyle = paint;
  } else {
    context.fillStyle = layer.fill;
  }
  const vertical = layer.orientation === "vertical";
  context.textAlign = vertical ? "center" : "left";
  const shift = vertical ? uprightGlyphShift(context, layer.size) : 0;
  // Every outline first, then every fill: no line's outline may cover another line's glyphs.
  if (layer.strokeWidth > 0) {
    context.lineWidth = layer.strokeWidth * 2;
    for (const piece of pieces) context.strokeText(piece.text, piece.x + shift, piece.y + shift);
  }
  for (const piece of pieces) context.fillText(piece.text, piece.x + shift, piece.y + shift);
}

/**
 * Where the web view sets an upright glyph in its cell of a vertical line, against a canvas glyph
 * centred on the cell with the middle baseline (measured): its alphabetic baseline lies on the
 * cell's bottom edge, and it sits right of the column's centre by the same amount. That amount is
 * half the size less the distance from the middle baseline down to the alphabetic one, read from
 * the font (0 where the context does not tell, as in tests).
 */
export function uprightGlyphShift(context: Drawing2D, size: number): number {
  const alphabetic = context.measureText("\u6c34").alphabeticBaseline;
  return typeof alphabetic === "number" && Number.isFinite(alphabetic) ? size / 2 + alphabetic : 0;
}
