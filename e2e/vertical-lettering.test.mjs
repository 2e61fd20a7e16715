// Vertical lettering in three Japanese fonts, in the real window: the stage at 100 % against the
// pages exported through the editor's own export, glyph by glyph; the same pixels whatever the
// interface language; new text in the default font, and a font that is not installed drawn in it.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as EDITOR,
  PNG_PIXELS,
  artifactsDir,
  exportThroughMenu,
  launch,
  launchWithProject,
} from "./lib/harness.mjs";
import { projectWithBackgrounds } from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const FONTS = ["Noto Sans CJK JP", "Noto Serif CJK JP", "IPAexGothic"];
const MISSING_FONT = "Hiragino Kaku Gothic ProN";
// Columns of different lengths, so that the alignment moves them.
const COLUMNS =
  "「了解、それでいい。」\nゴゴゴ…ー\nきゃっしゅっちょっ\nABC 12 Tokyo!?";
const FILL = "#e02020";
const STROKE = "#1040ff";
const GAP = 40;

function textLayer(id, x, y, fields) {
  return {
    id,
    type: "text",
    name: id,
    x,
    y,
    scale: 1,
    rotation: 0,
    text: COLUMNS,
    fill: FILL,
    stroke: STROKE,
    orientation: "vertical",
    lineJoin: "round",
    ...fields,
  };
}

// The text's box, as both renderers lay it out: one cell a size square per character.
function boxOf(size) {
  const lines = COLUMNS.split("\n");
  return {
    width: size + (lines.length - 1) * size * 1.05,
    height: Math.max(...lines.map((line) => [...line].length)) * size,
  };
}

/** A row of layers, side by side, on a page just large enough for them. */
function page(id, layers) {
  const placed = [];
  let left = GAP;
  let height = 0;
  for (const fields of layers) {
    const box = boxOf(fields.size);
    placed.push(
      textLayer(
        fields.id,
        Math.round(left + box.width / 2),
        Math.round(GAP + box.height / 2),
        fields,
      ),
    );
    left += box.width + GAP;
    height = Math.max(height, box.height);
  }
  const canvas = {
    width: Math.ceil(left),
    height: Math.ceil(height + 2 * GAP),
  };
  const corners = [
    [0, 0],
    [canvas.width, 0],
    [canvas.width, canvas.height],
    [0, canvas.height],
  ];
  return {
    id,
    canvas,
    backgroundColor: "#ffffff",
    layers: placed,
    template: {
      id: "full",
      panels: [
        {
          id: "panel-1",
          points: corners,
          offsetX: 0,
          offsetY: 0,
          scale: 1,
          rotation: 0,
        },
      ],
    },
  };
}

// Per font, one page of the small size in both alignments, each with and without an outline (and,
// for the first font, with a gradient), and one page of the large size per alignment (a page must
// fit in the window at 100 %). A last page holds a font that is not installed beside the default
// font, with and without an outline.
const matrix = [];
const variants = (f, font, size, aligns) =>
  aligns.flatMap((align) =>
    [0, 6].map((strokeWidth) => ({
      id: `f${f}-${size}-${align}-${strokeWidth}`,
      font,
      size,
      align,
      strokeWidth,
    })),
  );
// A gradient fill paints the glyphs' ink out of their cells too (descenders, say).
const GRADIENT = { type: "linear", from: FILL, to: "#2040e0", angle: 180 };
for (const [f, font] of FONTS.entries()) {
  const gradient = {
    id: `f${f}-24-gradient`,
    font,
    size: 24,
    align: "start",
    strokeWidth: 0,
    fillGradient: GRADIENT,
  };
  matrix.push(
    page(`page-${matrix.length + 1}`, [
      ...variants(f, font, 24, ["start", "end"]),
      ...(f === 0 ? [gradient] : []),
    ]),
  );
  for (const align of ["start", "end"])
    matrix.push(
      page(`page-${matrix.length + 1}`, variants(f, font, 64, [align])),
    );
}
const missingPage = page(`page-${matrix.length + 1}`, [
  {
    id: "missing-0",
    font: MISSING_FONT,
    size: 24,
    align: "start",
    strokeWidth: 0,
  },
  { id: "default-0", font: FONTS[0], size: 24, align: "start", strokeWidth: 0 },
  {
    id: "missing-6",
    font: MISSING_FONT,
    size: 64,
    align: "end",
    strokeWidth: 6,
  },
  { id: "default-6", font: FONTS[0], size: 64, align: "end", strokeWidth: 6 },
]);
const PAGES = [...matrix, missingPage];

function project() {
  const base = projectWithBackgrounds(1);
  return {
    ...base,
    pages: PAGES,
    editor: { ...base.editor, zoom: 1, activePageId: PAGES[0].id },
  };
}

// What is compared on one page, in page pixels. Without an outline: every character in its cell
// of its column; where a glyph reaches into the next cell, the two part at the emptiest row near
// the cells' edge. With one: the whole text's ink, and every column's ink along a strip down its
// middle that the outlines of the columns beside it do not reach.
function regions(pageRecord) {
  const columns = [];
  const areas = [];
  for (const layer of pageRecord.layers) {
    const s = layer.size;
    const a = s * 1.05;
    const box = boxOf(s);
    const lines = layer.text.split("\n").map((line) => [...line]);
    const longest = Math.max(...lines.map((line) => line.length));
    const reach = layer.strokeWidth + 3;
    if (layer.strokeWidth > 0) {
      areas.push({
        name: `${layer.id} text`,
        left: layer.x - box.width / 2 - reach,
        top: layer.y - box.height / 2 - reach,
        right: layer.x + box.width / 2 + reach,
        bottom: layer.y + box.height / 2 + reach,
      });
    }
    lines.forEach((chars, m) => {
      const cx = layer.x + ((lines.length - 1) / 2 - m) * a;
      const shift =
        (longest - chars.length) * s * (layer.align === "end" ? 1 : 0);
      const top = layer.y - box.height / 2 + shift;
      if (layer.strokeWidth > 0) {
        const half = a - s / 2 - layer.strokeWidth - 1;
        areas.push({
          name: `${layer.id} column ${m}`,
          left: cx - half,
          top: layer.y - box.height / 2 - reach,
          right: cx + half,
          bottom: layer.y + box.height / 2 + reach,
        });
      } else {
        columns.push({
          name: `${layer.id} column ${m}`,
          chars,
          size: s,
          left: cx - s / 2,
          right: cx + s / 2,
          top,
        });
      }
    });
  }
  return { columns, areas };
}

// The ink boxes (arguments[3]) in the window screenshot (arguments[0], the page at arguments[2] in
// the window) and in the exported page (arguments[1]). Ink is anything far from the white page.
const INK_BOXES = `${PNG_PIXELS}
  const [shot, exported, page, { columns, areas }] = arguments;
  const window_ = await decodePng(shot);
  const picture = await decodePng(exported);
  const scale = window_.width / innerWidth;
  const ink = (image, x, y) => {
    const i = (y * image.width + x) * 4;
    return Math.max(255 - image.data[i], 255 - image.data[i + 1], 255 - image.data[i + 2]) > 60;
  };
  const onStage = (x, y) => ink(window_, Math.floor((page.left + x + 0.5) * scale), Math.floor((page.top + y + 0.5) * scale));
  const inExport = (x, y) => x >= 0 && y >= 0 && x < picture.width && y < picture.height && ink(picture, x, y);
  const box = (test, r) => {
    let left = Infinity, top = Infinity, right = -1, bottom = -1;
    for (let y = Math.round(r.top); y < Math.round(r.bottom); y++) for (let x = Math.round(r.left); x < Math.round(r.right); x++) {
      if (!test(x, y)) continue;
      left = Math.min(left, x); right = Math.max(right, x); top = Math.min(top, y); bottom = Math.max(bottom, y);
    }
    return right < 0 ? null : [left, top, right, bottom];
  };
  const boxes = areas.map((r) => ({ name: r.name, stage: box(onStage, r), exported: box(inExport, r) }));
  for (const column of columns) {
    const row = (y) => { let n = 0; for (let x = Math.round(column.left); x < Math.round(column.right); x++) n += onStage(x, y) + inExport(x, y); return n; };
    const search = Math.round(column.size * 0.2);
    const edges = column.chars.map((_, k) => {
      const nominal = Math.round(column.top + k * column.size);
      if (k === 0) return nominal - search;
      let best = nominal;
      for (let y = nominal - search; y <= nominal + search; y++) if (row(y) < row(best)) best = y;
      return best;
    });
    edges.push(Math.round(column.top + column.chars.length * column.size) + search);
    column.chars.forEach((char, k) => {
      const r = { left: column.left, right: column.right, top: edges[k], bottom: edges[k + 1] };
      boxes.push({ name: column.name + " " + char + " " + k, stage: box(onStage, r), exported: box(inExport, r) });
    });
  }
  return { size: [picture.width, picture.height], boxes };
`;

// Every character's advance cell on the stage, per layer in text order.
const STAGE_CELLS = `
  const cells = {};
  for (const view of document.querySelectorAll(".tvk-stage [data-layer-id]")) {
    const fill = view.querySelector(".tvk-layer-text-fill");
    cells[view.dataset.layerId] = [...(fill?.querySelectorAll(".tvk-layer-text-cell") ?? [])].map((cell) => {
      const r = cell.getBoundingClientRect();
      return { char: cell.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    });
  }
  return cells;
`;

const within = (a, b) =>
  (a === null && b === null) ||
  (a !== null && b !== null && a.every((v, i) => Math.abs(v - b[i]) <= 1));

async function exportAllPages(session, target) {
  await exportThroughMenu(session, 2);
  await session.answerFileDialog("Save", target);
  for (let i = 0; i < 300 && !existsSync(target); i++) await sleep(100);
  assert.ok(existsSync(target), "the zip was written where the dialog said");
  await session.waitFor(`return !!document.querySelector(".tvk-flash");`, {
    timeout: 30000,
  });
}

mkdirSync(artifactsDir, { recursive: true });

const unzipped = (file, entry) =>
  execFileSync("unzip", ["-p", file, entry], { maxBuffer: 64 << 20 });

describe("vertical lettering in three fonts", () => {
  let session;
  before(async () => {
    session = await launchWithProject({
      file: "vertical.tvk",
      project: project(),
      windowRect: { width: 1600, height: 1400 },
      timeout: 30000,
    });
    await session.evaluate(`
      const style = document.createElement("style");
      style.textContent = ".tvk-print-overlays, .tvk-panel-number, .tvk-panel-empty, .tvk-selection { visibility: hidden !important; }";
      document.head.append(style);`);
  });
  after(() => session?.close());

  test("the stage shows every glyph where the exported page has it, cells never overlapping; a missing font is drawn in the default one and saved unchanged", async () => {
    const zip = path.join(session.folders.home, "pages.zip");
    await exportAllPages(session, zip);
    const alert = await session.evaluate(
      `return document.querySelector(".tvk-error")?.textContent ?? null;`,
    );
    assert.equal(alert, null);

    const failures = [];
    for (const [index, record] of PAGES.entries()) {
      const png = unzipped(zip, `${String(index + 1).padStart(2, "0")}.png`);
      writeFileSync(
        path.join(artifactsDir, `vertical-lettering-${index + 1}-export.png`),
        png,
      );
      await session.waitFor(
        `${EDITOR}
        if (editor.getState().project.editor.activePageId !== arguments[0]) editor.setActivePageId(arguments[0]);
        if (editor.getState().project.editor.zoom !== 1) editor.setZoom(1);
        editor.selectLayer(null);
        await document.fonts.ready;
        const views = document.querySelectorAll(".tvk-stage [data-layer-id]");
        return views.length === arguments[1] && [...document.fonts].every((face) => face.status !== "loading");`,
        { timeout: 20000 },
        record.id,
        record.layers.length,
      );
      const page =
        await session.evaluate(`const r = document.querySelector(".tvk-stage").getBoundingClientRect();
        const v = document.querySelector(".tvk-viewport").getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height, viewport: [v.left, v.top, v.width, v.height], inside: r.left >= v.left && r.top >= v.top && r.right <= v.right && r.bottom <= v.bottom };`);
      assert.ok(
        page.inside && Math.abs(page.width - record.canvas.width) < 0.5,
        `page ${record.id} is whole in the window at 100 %: ${JSON.stringify(page)} in ${JSON.stringify(page.viewport)}`,
      );

      // No two cells of one column overlap, and each is one size high.
      const cells = await session.evaluate(STAGE_CELLS);
      for (const layer of record.layers) {
        const columns = layer.text.split("\n").map((line) => [...line].length);
        const mine = cells[layer.id] ?? [];
        assert.equal(
          mine.map((cell) => cell.char).join(""),
          layer.text.replaceAll("\n", ""),
          `${layer.id}: one cell per character`,
        );
        let at = 0;
        for (const length of columns) {
          const column = mine.slice(at, at + length);
          at += length;
          for (const [k, cell] of column.entries()) {
            assert.ok(
              Math.abs(cell.bottom - cell.top - layer.size) < 0.5,
              `${layer.id}: ${cell.char} takes a cell of its size: ${JSON.stringify(cell)}`,
            );
            if (k > 0)
              assert.ok(
                cell.top >= column[k - 1].bottom - 0.5,
                `${layer.id}: ${cell.char} overlaps the cell above it`,
              );
          }
        }
      }

      // Without a GPU the window may present an older frame for a while: photographed again until
      // it agrees, or the time is up.
      const wanted = regions(record);
      let compared;
      for (
        const started = Date.now();
        Date.now() - started < 10000;
        await sleep(300)
      ) {
        compared = await session.evaluate(
          INK_BOXES,
          await session.screenshotData(),
          png.toString("base64"),
          page,
          wanted,
        );
        if (compared.boxes.every((b) => within(b.stage, b.exported))) break;
      }
      await session.screenshot(`vertical-lettering-${index + 1}-stage`);
      assert.deepEqual(compared.size, [
        record.canvas.width,
        record.canvas.height,
      ]);
      for (const b of compared.boxes)
        if (!within(b.stage, b.exported))
          failures.push(`${b.name}: stage ${b.stage} export ${b.exported}`);
    }
    assert.deepEqual(
      failures,
      [],
      `glyphs away from the exported page by more than 1 px:\n${failures.join("\n")}`,
    );

    // The font that is not installed draws exactly as the default font does, in the export: the
    // same pixels, one layer box to the right.
    const last = PAGES.length;
    const sameAsDefault = await session.evaluate(
      `${PNG_PIXELS}
      const image = await decodePng(arguments[0]);
      const region = (layer) => {
        const [left, top, width, height] = [Math.floor(layer.x - layer.w / 2) - 12, Math.floor(layer.y - layer.h / 2) - 12, layer.w + 24, layer.h + 24];
        const out = [];
        for (let y = top; y < top + height; y++) out.push(...image.data.subarray((y * image.width + left) * 4, (y * image.width + left + width) * 4));
        return out;
      };
      let differing = 0, inked = 0;
      for (const [missing, fallback] of arguments[1]) {
        const a = region(missing), b = region(fallback);
        for (let i = 0; i < a.length; i += 4) {
          if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) differing++;
          if (a[i + 2] < 128) inked++;
        }
      }
      return { differing, inked };`,
      unzipped(zip, `${String(last).padStart(2, "0")}.png`).toString("base64"),
      [
        [0, 1],
        [2, 3],
      ].map((pair) =>
        pair
          .map((m) => missingPage.layers[m])
          .map((l) => ({
            x: l.x,
            y: l.y,
            w: Math.ceil(boxOf(l.size).width),
            h: boxOf(l.size).height,
          })),
      ),
    );
    assert.ok(sameAsDefault.inked > 1000, "the layer shows");
    assert.equal(
      sameAsDefault.differing,
      0,
      `the missing font's layer differs from the default font's in ${sameAsDefault.differing} pixels`,
    );

    // Saving writes the stored name back unchanged.
    await session.click(".tvk-header-file-actions button:has(.tvk-icon-save)");
    const file = path.join(session.folders.home, "vertical.tvk");
    let fonts;
    for (let i = 0; i < 100; i++, await sleep(100)) {
      try {
        const saved = JSON.parse(unzipped(file, "project.json").toString());
        fonts = saved.pages.at(-1).layers.map((layer) => layer.font);
        if (saved.editor.activePageId !== PAGES[0].id) break;
      } catch {
        // the save is still being written
      }
    }
    assert.deepEqual(fonts, [MISSING_FONT, FONTS[0], MISSING_FONT, FONTS[0]]);
  });
});

// Characters whose Chinese forms and places differ from the Japanese ones, vertical and
// horizontal: in the default font, in a font that is not installed, and in a font without kana or
// kanji, which takes them from another font.
const LANGUAGE_LAYERS = [
  {
    id: "forms-vertical",
    text: "直角骨「今」、\n写真ABC",
    orientation: "vertical",
    x: 300,
    y: 745,
    font: "Noto Sans CJK JP",
  },
  {
    id: "forms-missing",
    text: "直角骨「今」、\n写真ABC",
    orientation: "vertical",
    x: 420,
    y: 745,
    font: MISSING_FONT,
  },
  {
    id: "forms-horizontal",
    text: "直角骨の今。",
    orientation: "horizontal",
    x: 680,
    y: 665,
    font: MISSING_FONT,
  },
  {
    id: "forms-latin",
    text: "Ab 直角骨の今。",
    orientation: "horizontal",
    x: 680,
    y: 825,
    font: "DejaVu Sans",
  },
].map((fields) => ({
  type: "text",
  name: fields.id,
  scale: 1,
  rotation: 0,
  size: 48,
  fill: FILL,
  stroke: STROKE,
  strokeWidth: 3,
  align: "start",
  lineJoin: "round",
  ...fields,
}));

// A fingerprint of the screenshot (arguments[0]) inside the page rectangle arguments[1] (window pixels).
const REGION_PRINT = `
  const bytes = Uint8Array.from(atob(arguments[0]), (char) => char.charCodeAt(0));
  const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
  const scale = image.width / innerWidth;
  const r = arguments[1];
  const canvas = new OffscreenCanvas(r.width, r.height);
  const drawing = canvas.getContext("2d");
  drawing.drawImage(image, r.left * scale, r.top * scale, r.width * scale, r.height * scale, 0, 0, r.width, r.height);
  const data = drawing.getImageData(0, 0, r.width, r.height).data;
  let hash = 2166136261, inked = 0;
  for (let i = 0; i < data.length; i++) hash = Math.imul(hash ^ data[i], 16777619) >>> 0;
  for (let i = 0; i < data.length; i += 4) if (data[i + 2] < 128) inked++;
  return { hash, inked, png: btoa(String.fromCharCode(...new Uint8Array(await (await canvas.convertToBlob()).arrayBuffer()))) };
`;

describe("lettering in every interface language", () => {
  test("shows the same pixels in Japanese, English and Chinese, on three fresh launches each; new text takes the default font", async () => {
    const prints = [];
    for (const language of ["ja", "en", "zh"]) {
      for (let run = 0; run < 3; run++) {
        const session = await launch({
          localStorage: { "tavrinok.language": language },
        });
        try {
          await session.setWindowRect({ width: 1600, height: 1000 });
          // The empty panel's badge speaks the interface language and is no part of the page.
          await session.evaluate(`
            const style = document.createElement("style");
            style.textContent = ".tvk-print-overlays, .tvk-panel-number, .tvk-panel-empty { visibility: hidden !important; }";
            document.head.append(style);`);
          if (prints.length === 0) {
            // A fresh profile: the text tool inserts new text in the default font.
            await session.click(".tvk-rail-item:has(.tvk-icon-rail-text)");
            const area = await session.element(".tvk-text-tool .tvk-text-area");
            await session.command("POST", `/element/${area}/click`, {});
            await session.command("POST", `/element/${area}/value`, {
              text: "新しい",
            });
            await session.click(".tvk-text-insert");
            const font = await session.waitFor(
              `${EDITOR} return editor.getState().page.layers[0]?.font;`,
            );
            assert.equal(font, "Noto Sans CJK JP");
          }
          const place = await session.waitFor(
            `${EDITOR}
            if (document.documentElement.lang !== arguments[1]) return null;
            editor.selectLayer(null);
            editor.setZoom(1);
            editor.setLayers(() => arguments[0]);
            await document.fonts.ready;
            await window.__brindleworkRaster.loadVerticalFontFaces?.("Noto Sans CJK JP");
            await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
            if (document.querySelectorAll(".tvk-stage [data-layer-id]").length !== arguments[0].length) return null;
            const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
            // The middle of the page, where the layers lie.
            return { left: Math.round(stage.left) + 200, top: Math.round(stage.top) + 545, width: 740, height: 400 };`,
            { timeout: 20000 },
            LANGUAGE_LAYERS,
            language,
          );
          let print;
          // The window may present an older frame for a moment: taken again until two agree.
          for (let i = 0, last = null; i < 10; i++, last = print.hash) {
            print = await session.evaluate(
              REGION_PRINT,
              await session.screenshotData(),
              place,
            );
            if (print.hash === last) break;
          }
          writeFileSync(
            path.join(artifactsDir, `lettering-${language}-${run + 1}.png`),
            Buffer.from(print.png, "base64"),
          );
          assert.ok(print.inked > 1000, `${language}: the text shows`);
          prints.push({ language, run, hash: print.hash });
        } finally {
          await session.close();
        }
      }
    }
    assert.equal(
      new Set(prints.map((p) => p.hash)).size,
      1,
      `different pixels: ${JSON.stringify(prints)}`,
    );
  });
});
