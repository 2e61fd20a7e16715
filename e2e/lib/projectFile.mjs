// Writes ".tvk" project files for the tests without the editor: a zip of stored entries.
import { randomFillSync } from "node:crypto";
import { writeFileSync } from "node:fs";
import * as zlib from "node:zlib";

const { deflateSync } = zlib;

// zlib.crc32 is only in newer Node releases.
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  if (zlib.crc32) return zlib.crc32(bytes);
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0);
  return Buffer.concat([head, data, crc]);
}

/** An 8-bit RGB PNG of the raw rows (each a filter byte and the pixels), deflated at `level`. */
export function rgbPng(width, height, raw, level) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    pngChunk("IDAT", deflateSync(raw, { level })),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

/** The PNG with one more chunk right after its header chunk (the header is 33 bytes from the start). */
export function withPngChunk(png, type, data) {
  return Buffer.concat([
    png.subarray(0, 33),
    pngChunk(type, data),
    png.subarray(33),
  ]);
}

/** The chunk types of a PNG, in order. */
export function pngChunkTypes(png) {
  const types = [];
  for (
    let offset = 8;
    offset + 8 <= png.length;
    offset += 12 + png.readUInt32BE(offset)
  )
    types.push(png.toString("latin1", offset + 4, offset + 8));
  return types;
}

/** An RGB picture of random pixels, stored uncompressed: its size is about width × height × 3 bytes. */
export function noisePng(width, height) {
  const row = 1 + width * 3;
  const raw = Buffer.alloc(row * height);
  randomFillSync(raw);
  for (let y = 0; y < height; y++) raw[y * row] = 0; // filter type "none"
  return rgbPng(width, height, raw, 0);
}

/** An RGB picture whose colour at (x, y) is `colour(x, y)` ([r, g, b]), stored uncompressed. */
export function pixelPng(width, height, colour) {
  const row = 1 + width * 3;
  const raw = Buffer.alloc(row * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) raw.set(colour(x, y), y * row + 1 + x * 3);
  }
  return rgbPng(width, height, raw, 0);
}

/**
 * An RGB picture whose colour depends on the column only (`colour(x)` gives [r, g, b]), compressed:
 * even a print-size picture stays a small file.
 */
export function columnsPng(width, height, colour) {
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set(colour(x), 1 + x * 3);
  const raw = Buffer.alloc(row.length * height);
  for (let y = 0; y < height; y++) row.copy(raw, y * row.length);
  return rgbPng(width, height, raw, 1);
}

/**
 * A black RGBA picture whose alpha at (x, y) is `alpha(x, y)`, compressed: the form of a page's
 * mosaic mask and bar bitmap.
 */
export function alphaPng(width, height, alpha) {
  const row = 1 + width * 4;
  const raw = Buffer.alloc(row * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) raw[y * row + 1 + x * 4 + 3] = alpha(x, y);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    pngChunk("IDAT", deflateSync(raw, { level: 1 })),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

/** A version 3 document whose pages each show the named background picture. */
export function projectWithBackgrounds(count) {
  const page = (n) => ({
    id: `page-${n}`,
    canvas: { width: 1066, height: 1491 },
    template: {
      id: "full",
      panels: [
        {
          id: "panel-1",
          points: [
            [0, 0],
            [1066, 0],
            [1066, 1491],
            [0, 1491],
          ],
          offsetX: 0,
          offsetY: 0,
          scale: 1,
          rotation: 0,
        },
      ],
      printPreset: "B5",
    },
    layers: [],
    backgroundFile: `pages/page-${n}/background.png`,
  });
  return {
    format: "tavrinok-studio",
    version: 3,
    requiredPacks: [],
    pages: Array.from({ length: count }, (_, index) => page(index + 1)),
    readingDirection: "rtl",
    editor: {
      zoom: 0.45,
      exportFormat: "png",
      form: {
        text: "",
        font: "Hiragino Kaku Gothic ProN",
        size: 64,
        fill: "#ffffff",
        stroke: "#171717",
        strokeWidth: 6,
        orientation: "horizontal",
        align: "start",
        lineJoin: "round",
      },
      effectColor: "#161616",
      effectOutlineColor: "#ffffff",
      effectOutlineWidth: 3,
      activePageId: `page-${count}`,
    },
  };
}

/** Writes a zip of stored entries: "project.json" first, then each {path, bytes}. */
export function writeProjectFile(file, project, entries) {
  const all = [
    {
      path: "project.json",
      bytes: Buffer.from(JSON.stringify(project, null, 2) + "\n"),
    },
    ...entries,
  ];
  const locals = [];
  const central = [];
  let offset = 0;
  for (const { path, bytes } of all) {
    const name = Buffer.from(path, "utf8");
    const crc = crc32(bytes) >>> 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(0x0800, 6); // UTF-8 names
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(bytes.length, 18);
    local.writeUInt32LE(bytes.length, 22);
    local.writeUInt16LE(name.length, 26);
    locals.push(local, name, bytes);

    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(20, 4);
    entry.writeUInt16LE(20, 6);
    entry.writeUInt16LE(0x0800, 8);
    entry.writeUInt32LE(crc, 16);
    entry.writeUInt32LE(bytes.length, 20);
    entry.writeUInt32LE(bytes.length, 24);
    entry.writeUInt16LE(name.length, 28);
    entry.writeUInt32LE(offset, 42);
    central.push(entry, name);
    offset += local.length + name.length + bytes.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(all.length, 8);
  end.writeUInt16LE(all.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  writeFileSync(file, Buffer.concat([...locals, directory, end]));
}

/**
 * Three pages of `projectWithPanelPictures`, pictures of columns (`blue` telling the tests' pictures
 * apart), with the middle page emptied, so that the third page is no neighbour of the first.
 */
export function farPicturePages(width, height, blue) {
  const { project, entries } = projectWithPanelPictures(
    3,
    width,
    height,
    (page, panel) =>
      columnsPng(width, height, (x) => [
        x % 256,
        (40 * page + 10 * panel) % 256,
        blue,
      ]),
  );
  delete project.pages[1].template;
  return {
    project,
    entries: entries.filter((entry) => !entry.path.startsWith("pages/page-2/")),
  };
}

/**
 * A version 3 document of `count` pages, each a B5 page of four panels holding pictures of
 * `width` × `height` pixels placed to cover their panels, and the pictures' entries (`picture(page,
 * panel)` gives each one's PNG bytes).
 */
export function projectWithPanelPictures(count, width, height, picture) {
  const canvas = { width: 1066, height: 1491 };
  const halfW = canvas.width / 2;
  const halfH = canvas.height / 2;
  const quarters = [
    [0, 0],
    [halfW, 0],
    [0, halfH],
    [halfW, halfH],
  ];
  // Each picture covers its panel: scaled to the panel's taller side, centred on it.
  const scale = Math.max(halfW / width, halfH / height);
  const page = (n) => ({
    id: `page-${n}`,
    canvas,
    template: {
      id: "four",
      panels: quarters.map(([x, y], index) => ({
        id: `panel-${index + 1}`,
        points: [
          [x, y],
          [x + halfW, y],
          [x + halfW, y + halfH],
          [x, y + halfH],
        ],
        imageFile: `pages/page-${n}/panels/panel-${index + 1}.png`,
        imageWidth: width,
        imageHeight: height,
        offsetX: x + (halfW - width * scale) / 2,
        offsetY: y + (halfH - height * scale) / 2,
        scale,
        rotation: 0,
      })),
    },
    layers: [],
  });
  const project = projectWithBackgrounds(count);
  project.pages = Array.from({ length: count }, (_, index) => page(index + 1));
  project.editor.activePageId = "page-1";
  const entries = project.pages.flatMap((_, index) =>
    [1, 2, 3, 4].map((panel) => ({
      path: `pages/page-${index + 1}/panels/panel-${panel}.png`,
      bytes: picture(index + 1, panel),
    })),
  );
  return { project, entries };
}
