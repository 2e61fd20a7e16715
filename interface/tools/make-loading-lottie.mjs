#!/usr/bin/env node
// Writes static/loading.lottie: the loading indicator's animation as a dotLottie archive.
// Usage: node tools/make-loading-lottie.mjs [output path]
//
// Five pink dots in a row hop one after another from left to right. The archive is a plain zip
// with stored (uncompressed) entries and a fixed timestamp, so running the script again gives
// the same bytes.
import { writeFileSync } from "node:fs";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const SIZE = 256;
const FRAME_RATE = 29.97;
const FRAMES = 40;
const DOT_COUNT = 5;
const DOT_SPACING = 40;
const DOT_DIAMETER = 20;
const HOP_HEIGHT = 40;
const HOP_STAGGER = 5; // frames between a dot and its left neighbour
const HOP_HALF = 10; // frames up, and again frames down
const DOT_COLOR = [0xff / 255, 0xa1 / 255, 0xa1 / 255, 1]; // #ffa1a1

const ANIMATION_ID = "loading";

const round = (value) => Math.round(value * 10000) / 10000;

function dotLayer(index) {
  const x = SIZE / 2 + (index - (DOT_COUNT - 1) / 2) * DOT_SPACING;
  // The hop is centred vertically: the dot rests half a hop below the middle.
  const rest = SIZE / 2 + HOP_HEIGHT / 2;
  const top = rest - HOP_HEIGHT;
  const start = index * HOP_STAGGER;
  // Rising decelerates, falling accelerates, like a thrown ball.
  const easeOut = { o: { x: [0.33], y: [1] }, i: { x: [0.68], y: [1] } };
  const easeIn = { o: { x: [0.32], y: [0] }, i: { x: [0.67], y: [0] } };
  return {
    ddd: 0,
    ind: index + 1,
    ty: 4,
    nm: `dot ${index + 1}`,
    sr: 1,
    ks: {
      o: { a: 0, k: 100 },
      r: { a: 0, k: 0 },
      p: {
        a: 1,
        k: [
          { t: start, s: [x, rest, 0], ...easeOut },
          { t: start + HOP_HALF, s: [x, top, 0], ...easeIn },
          { t: start + 2 * HOP_HALF, s: [x, rest, 0] },
        ],
      },
      a: { a: 0, k: [0, 0, 0] },
      s: { a: 0, k: [100, 100, 100] },
    },
    ao: 0,
    shapes: [
      {
        ty: "gr",
        nm: "dot",
        it: [
          { ty: "el", d: 1, p: { a: 0, k: [0, 0] }, s: { a: 0, k: [DOT_DIAMETER, DOT_DIAMETER] } },
          { ty: "fl", c: { a: 0, k: DOT_COLOR.map(round) }, o: { a: 0, k: 100 }, r: 1, bm: 0 },
          {
            ty: "tr",
            p: { a: 0, k: [0, 0] },
            a: { a: 0, k: [0, 0] },
            s: { a: 0, k: [100, 100] },
            r: { a: 0, k: 0 },
            o: { a: 0, k: 100 },
            sk: { a: 0, k: 0 },
            sa: { a: 0, k: 0 },
          },
        ],
      },
    ],
    ip: 0,
    op: FRAMES,
    st: 0,
    bm: 0,
  };
}

export function loadingAnimation() {
  return {
    v: "5.7.0",
    nm: "loading",
    fr: FRAME_RATE,
    ip: 0,
    op: FRAMES,
    w: SIZE,
    h: SIZE,
    ddd: 0,
    assets: [],
    layers: Array.from({ length: DOT_COUNT }, (_, index) => dotLayer(index)),
  };
}

export function loadingManifest() {
  return {
    version: "2",
    generator: "Brindlework make-loading-lottie",
    animations: [{ id: ANIMATION_ID }],
    initial: { animation: ANIMATION_ID },
  };
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// 1980-01-01 00:00, the earliest DOS time, so the archive does not depend on the clock.
const DOS_TIME = 0;
const DOS_DATE = (0 << 9) | (1 << 5) | 1;

/** A zip archive of stored entries: [{ name, data: Uint8Array }] -> Buffer. */
export function storedZip(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const { name, data } of entries) {
    const nameBytes = Buffer.from(name, "utf8");
    const crc = crc32(data);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4); // version needed
    local.writeUInt16LE(0x0800, 6); // names are UTF-8
    local.writeUInt16LE(0, 8); // stored
    local.writeUInt16LE(DOS_TIME, 10);
    local.writeUInt16LE(DOS_DATE, 12);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(data.length, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    local.writeUInt16LE(0, 28);
    locals.push(local, nameBytes, Buffer.from(data));

    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4); // made by
    central.writeUInt16LE(20, 6); // version needed
    central.writeUInt16LE(0x0800, 8);
    central.writeUInt16LE(0, 10);
    central.writeUInt16LE(DOS_TIME, 12);
    central.writeUInt16LE(DOS_DATE, 14);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(data.length, 24);
    central.writeUInt16LE(nameBytes.length, 28);
    central.writeUInt32LE(offset, 42);
    centrals.push(central, nameBytes);

    offset += local.length + nameBytes.length + data.length;
  }
  const centralSize = centrals.reduce((sum, part) => sum + part.length, 0);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(centralSize, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, ...centrals, end]);
}

export function loadingLottie() {
  const json = (value) => new Uint8Array(Buffer.from(JSON.stringify(value), "utf8"));
  return storedZip([
    { name: "manifest.json", data: json(loadingManifest()) },
    { name: `a/${ANIMATION_ID}.json`, data: json(loadingAnimation()) },
  ]);
}

const here = dirname(fileURLToPath(import.meta.url));
if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const output = process.argv[2] ? resolve(process.argv[2]) : resolve(here, "../static/loading.lottie");
  writeFileSync(output, loadingLottie());
  console.log(`wrote ${output}`);
}
