// The one layout of vertical text, shared by the stage and the raster: every character (code
// point) has its own cell one size square, columns run top to bottom a line advance apart, the
// first line is the rightmost column, and shorter columns move along by the alignment. Each
// character is drawn upright and centred in its cell, so no font's own vertical advances (which
// differ between fonts, and between the web view's layout and a canvas) ever move a glyph.

import { ALIGN_FRACTION, LINE_HEIGHT, splitTextLines, type TextLook } from "./textConstants";

export interface VerticalCell {
  char: string;
  /** The cell's centre, relative to the centre of the text's box. */
  x: number;
  y: number;
}

export interface VerticalLayout {
  width: number;
  height: number;
  cells: VerticalCell[];
}

export function layoutVerticalCells(look: Pick<TextLook, "text" | "size" | "align">): VerticalLayout {
  const columns = splitTextLines(look.text).map((line) => Array.from(line));
  const size = look.size;
  const advance = size * LINE_HEIGHT;
  const along = ALIGN_FRACTION[look.align ?? "start"];
  const longest = Math.max(1, ...columns.map((column) => column.length));
  const cells = columns.flatMap((column, m) => {
    const x = ((columns.length - 1) / 2 - m) * advance;
    const shift = (longest - column.length) * size * along;
    return column.map((char, k) => ({ char, x, y: (k - (longest - 1) / 2) * size + shift }));
  });
  return { width: size + (columns.length - 1) * advance, height: longest * size, cells };
}
