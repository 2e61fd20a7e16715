// A text layer drawn on a 2D canvas the way the stage lays it out: the same line advance, column
// order, alignment, gradient box and outline (twice its width, under the fill).

import type { TextLayer } from "../../document/schema";
import { LETTERING_LANGUAGE, letteringFamilies, quoteFontFamilies } from "../fontFamily";
import { ALIGN_FRACTION, LINE_HEIGHT, TEXT_MITER_LIMIT, splitTextLines, type TextLook } from "../text/textConstants";
import { layoutVerticalCells } from "../text/verticalCells";
import { verticalFamilies } from "../verticalFontFace";
import type { Drawing2D } from "./drawing";

export interface TextPiece {
  text: string;
  x: number;
  y: number;
}

export interface TextBox {
  width: number;
  height: number;
}

/**
 * The canvas font. Vertical text asks for the vertical-forms faces first, and for the plain
 * families while those are loading or where they cannot be made; a family that is not installed
 * gives way to the default text font.
 */
export function textLayerFont(layer: Pick<TextLook, "font" | "size" | "orientation">): string {
  const families = layer.orientation === "vertical" ? verticalFamilies(layer.font) : letteringFamilies(layer.font);
  return `${layer.size}px ${quoteFontFamilies(families)}`;
}

/** The text's box and its pieces, centred on the origin; the context measures horizontal lines. */
export function layoutTextLayer(context: Drawing2D, layer: TextLook): { box: TextBox; pieces: TextPiece[] } {
  if (layer.orientation === "vertical") {
    // One piece per character, centred in its cell.
    const { width, height, cells } = layoutVerticalCells(layer);
    return { box: { width, height }, pieces: cells.map(({ char, x, y }) => ({ text: char, x, y })) };
  }

  const lines = splitTextLines(layer.text);
  const size = layer.size;
  const advance = size * LINE_HEIGHT;
  const along = ALIGN_FRACTION[layer.align ?? "start"];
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
  // Where the context has a language of its own, the text's is Japanese, not the page's.
  if ("lang" in context) (context as { lang: string }).lang = LETTERING_LANGUAGE;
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
  context.textAlign = layer.orientation === "vertical" ? "center" : "left";
  // Every outline first, then every fill: no line's outline may cover another line's glyphs.
  if (layer.strokeWidth > 0) {
    context.lineWidth = layer.strokeWidth * 2;
    for (const piece of pieces) context.strokeText(piece.text, piece.x, piece.y);
  }
  for (const piece of pieces) context.fillText(piece.text, piece.x, piece.y);
}
