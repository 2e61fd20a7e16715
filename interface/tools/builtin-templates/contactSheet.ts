// A contact sheet of page templates: every layout drawn small on one PNG image with its id and
// its panel numbers, so that a person can look the whole set over at once. Drawn without a
// canvas (Node has none): panels are filled by point-in-polygon tests, frame lines by distance.

import { crc32, deflateSync } from "node:zlib";
import { FRAME_LINE_COLOR, PANEL_FILL, frameLineEdges } from "../../src/panels/templates/templates";
import type { PanelTemplate } from "../../src/panels/templates/templateTypes";
import { panelLabelPoint, pointInPolygon, polygonBounds, type Vec } from "../../src/document/polygons";

export const THUMB_WIDTH = 150;
const COLUMNS = 10;
const MARGIN = 16;
const LABEL_HEIGHT = 18;
const GLYPH_SCALE = 2;
const PAPER = "#ffffff";
const SHEET = "#8a8f98";
/** The frame lines' width on a thumbnail, in sheet pixels. */
const LINE_WIDTH = 1.4;

// 3 by 5 glyphs, rows from the top, for the characters of template ids and panel numbers.
const GLYPHS: Record<string, string> = {
  "0": "111101101101111",
  "1": "010110010010111",
  "2": "111001111100111",
  "3": "111001111001111",
  "4": "101101111001001",
  "5": "111100111001111",
  "6": "111100111101111",
  "7": "111001001001001",
  "8": "111101111101111",
  "9": "111101111001111",
  a: "010101111101101",
  b: "110101110101110",
  f: "111100110100100",
  k: "101101110101101",
  l: "100100100100111",
  m: "101111111101101",
  o: "010101101101010",
  u: "101101101101111",
  "-": "000000111000000",
};

type Rgb = [number, number, number];

const rgb = (hex: string): Rgb => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)) as Rgb;
const PAPER_RGB = rgb(PAPER);
const FILL_RGB = rgb(PANEL_FILL);
const LINE_RGB = rgb(FRAME_LINE_COLOR);

class Raster {
  readonly pixels: Uint8Array;
  constructor(
    readonly width: number,
    readonly height: number,
    background: Rgb,
  ) {
    this.pixels = new Uint8Array(width * height * 3);
    this.fillRect(0, 0, width, height, background);
  }

  set(x: number, y: number, [r, g, b]: Rgb): void {
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return;
    const at = (y * this.width + x) * 3;
    this.pixels[at] = r;
    this.pixels[at + 1] = g;
    this.pixels[at + 2] = b;
  }

  get(x: number, y: number): Rgb {
    const at = (y * this.width + x) * 3;
    return [this.pixels[at], this.pixels[at + 1], this.pixels[at + 2]];
  }

  fillRect(x: number, y: number, width: number, height: number, color: Rgb): void {
    for (let row = y; row < y + height; row++)
      for (let column = x; column < x + width; column++) this.set(column, row, color);
  }

  text(value: string, centreX: number, top: number, color: Rgb): void {
    const advance = 4 * GLYPH_SCALE;
    let x = Math.round(centreX - (value.length * advance - GLYPH_SCALE) / 2);
    for (const character of value) {
      const glyph = GLYPHS[character];
      if (!glyph) throw new Error(`no glyph for ${JSON.stringify(character)}`);
      for (let i = 0; i < 15; i++) {
        if (glyph[i] === "1")
          this.fillRect(
            x + (i % 3) * GLYPH_SCALE,
            top + Math.floor(i / 3) * GLYPH_SCALE,
            GLYPH_SCALE,
            GLYPH_SCALE,
            color,
          );
      }
      x += advance;
    }
  }
}

function distanceToSegment([px, py]: Vec, [ax, ay]: Vec, [bx, by]: Vec): number {
  const dx = bx - ax;
  const dy = by - ay;
  const lengthSquared = dx * dx + dy * dy;
  const t = lengthSquared === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / lengthSquared));
  return Math.hypot(px - (ax + t * dx), py - (ay + t * dy));
}

/** Draws one template into the raster with its top left at (left, top), THUMB_WIDTH wide. */
function drawThumbnail(raster: Raster, template: PanelTemplate, left: number, top: number): void {
  const scale = THUMB_WIDTH / template.width;
  const height = Math.round(template.height * scale);
  raster.fillRect(left, top, THUMB_WIDTH, height, PAPER_RGB);
  const toSheet = ([x, y]: Vec): Vec => [left + x * scale, top + y * scale];

  for (const panel of template.panels) {
    const points = panel.points.map(toSheet);
    const box = polygonBounds(points);
    for (let y = Math.floor(box.y); y <= Math.ceil(box.y + box.height); y++) {
      for (let x = Math.floor(box.x); x <= Math.ceil(box.x + box.width); x++) {
        if (pointInPolygon([x + 0.5, y + 0.5], points)) raster.set(x, y, FILL_RGB);
      }
    }
  }

  // Like the printed page: every edge off the paper's border gets a frame line.
  for (const panel of template.panels) {
    for (const [a, b] of frameLineEdges(panel.points, template)) {
      const [sa, sb] = [toSheet(a), toSheet(b)];
      const reach = LINE_WIDTH;
      for (let y = Math.floor(Math.min(sa[1], sb[1]) - reach); y <= Math.ceil(Math.max(sa[1], sb[1]) + reach); y++) {
        for (let x = Math.floor(Math.min(sa[0], sb[0]) - reach); x <= Math.ceil(Math.max(sa[0], sb[0]) + reach); x++) {
          if (distanceToSegment([x + 0.5, y + 0.5], sa, sb) <= LINE_WIDTH / 2) raster.set(x, y, LINE_RGB);
        }
      }
    }
  }

  template.panels.forEach((panel, index) => {
    const [x, y] = toSheet(panelLabelPoint(panel.points));
    raster.text(String(index + 1), x, Math.round(y - 2.5 * GLYPH_SCALE), LINE_RGB);
  });
}

export interface ContactSheet {
  raster: Raster;
  /** Where each template's thumbnail starts on the sheet, and its scale. */
  cells: { id: string; left: number; top: number; scale: number }[];
}

export function drawContactSheet(templates: readonly PanelTemplate[]): ContactSheet {
  const thumbHeight = Math.max(
    ...templates.map((template) => Math.round((template.height * THUMB_WIDTH) / template.width)),
  );
  const cellWidth = THUMB_WIDTH + MARGIN;
  const cellHeight = thumbHeight + LABEL_HEIGHT + MARGIN;
  const rowCount = Math.ceil(templates.length / COLUMNS);
  const raster = new Raster(MARGIN + COLUMNS * cellWidth, MARGIN + rowCount * cellHeight, rgb(SHEET));
  const cells = templates.map((template, index) => {
    const left = MARGIN + (index % COLUMNS) * cellWidth;
    const top = MARGIN + Math.floor(index / COLUMNS) * cellHeight;
    drawThumbnail(raster, template, left, top);
    raster.text(template.id, left + THUMB_WIDTH / 2, top + thumbHeight + 4, PAPER_RGB);
    return { id: template.id, left, top, scale: THUMB_WIDTH / template.width };
  });
  return { raster, cells };
}

function chunk(type: string, data: Uint8Array): Buffer {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const checksum = Buffer.alloc(4);
  checksum.writeUInt32BE(crc32(body) >>> 0);
  return Buffer.concat([length, body, checksum]);
}

/** An 8-bit RGB PNG of the raster, every row unfiltered. */
export function encodePng(raster: Raster): Buffer {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(raster.width, 0);
  header.writeUInt32BE(raster.height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const stride = raster.width * 3;
  const rows = Buffer.alloc((stride + 1) * raster.height);
  for (let y = 0; y < raster.height; y++)
    rows.set(raster.pixels.subarray(y * stride, (y + 1) * stride), y * (stride + 1) + 1);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", new Uint8Array()),
  ]);
}
