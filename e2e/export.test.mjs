// Exporting in the real window: the active page leaves through the export menu and the native
// save dialog as a PNG that looks like the stage at 100 % zoom, frame lines included, and every
// page as a zip of page pictures.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  writeFileSync,
} from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT,
  PNG_PIXELS,
  artifactsDir,
  exportThroughMenu,
  launchWithProject,
} from "./lib/harness.mjs";
import { pixelPng, projectWithBackgrounds } from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const CORE = "quorvel-core-v1";
const PICTURE_PATH = "pages/page-1/images/picture.png";

// A picture of broad colour fields, so that resampling cannot hide a misplaced copy.
const PICTURE = pixelPng(200, 150, (x, y) =>
  x < 100
    ? y < 75
      ? [200, 40, 40]
      : [40, 160, 60]
    : y < 75
      ? [30, 60, 200]
      : [240, 200, 40],
);

// The built-in four-panel layout 4koma-04 on a B5 page: one tall panel on the right, three on the
// left, the top-left one running out to the paper's left edge.
const TEMPLATE = {
  id: "4koma-04",
  printPreset: "B5",
  panels: [
    {
      id: "panel-1",
      points: [
        [496.2664, 121.8878],
        [958.266, 121.8878],
        [958.266, 1369.1122],
        [496.2664, 1369.1122],
      ],
    },
    {
      id: "panel-2",
      points: [
        [107.734, 1110.8245],
        [107.734, 759.6755],
        [467.9154, 759.6755],
        [467.9154, 1110.8245],
      ],
    },
    {
      id: "panel-3",
      points: [
        [107.734, 1139.1755],
        [467.9154, 1139.1755],
        [467.9154, 1369.1122],
        [107.734, 1369.1122],
      ],
    },
    {
      id: "panel-4",
      points: [
        [0, 731.3245],
        [0, 121.8878],
        [467.9154, 121.8878],
        [467.9154, 731.3245],
      ],
    },
  ].map((panel) => ({
    ...panel,
    offsetX: 0,
    offsetY: 0,
    scale: 1,
    rotation: 0,
  })),
};

// At 100 % the window shows the middle of the page; every layer lies there, inside a panel and
// well away from the frame lines, which are compared on their own.
const LAYERS = [
  {
    id: "picture",
    type: "image",
    name: "picture",
    x: 700,
    y: 470,
    scale: 1,
    rotation: 0,
    width: 200,
    height: 150,
    imageFile: PICTURE_PATH,
  },
  {
    id: "vertical",
    type: "text",
    name: "vertical",
    x: 860,
    y: 720,
    scale: 1,
    rotation: 0,
    text: "縦書き",
    font: "Noto Sans CJK JP",
    size: 56,
    fill: "#1e3799",
    stroke: "#ffffff",
    strokeWidth: 6,
    orientation: "vertical",
    align: "start",
    lineJoin: "round",
  },
  // speech-round.svg with an outline of 10 is 334 x 234; the tail is its default one.
  {
    id: "bubble",
    type: "image",
    name: "bubble",
    x: 285,
    y: 925,
    scale: 0.7,
    rotation: 0,
    svgSource: `${CORE}/speech-round`,
    width: 334,
    height: 234,
    color: "#2e86de",
    outlineColor: "#e84118",
    outlineWidth: 10,
    bubbleTail: {
      baseStart: { x: 126.92, y: 182.52 },
      tip: { x: 240.48, y: 276.12 },
      baseEnd: { x: 207.08, y: 182.52 },
      shape: "triangle",
    },
  },
];

function project() {
  const base = projectWithBackgrounds(1);
  const { backgroundFile: _none, ...page } = base.pages[0];
  return {
    ...base,
    requiredPacks: [{ id: CORE, name: { ja: "クオーヴェル基本パック" } }],
    // A white ground, so that the gutters are white in the picture too, not transparent.
    pages: [
      {
        ...page,
        backgroundColor: "#ffffff",
        template: TEMPLATE,
        layers: LAYERS,
      },
    ],
    editor: { ...base.editor, zoom: 1, activePageId: "page-1" },
  };
}

// Compares the stage screenshot (arguments[0]) with the exported PNG (arguments[1]) inside each
// layer's screen box (arguments[2], relative to the page; arguments[3] is the page's place in the
// window, arguments[4] the part of the page the window shows). Ink is what differs from the panel's
// grey; its extent in each picture must agree. The stage draws frame lines (arguments[5], in page
// pixels) in its accent colour at 1.5 screen pixels and the picture in their print colour at their
// print width: across each line, at points away from the layers, the middle of each must agree.
const COMPARE = `${PNG_PIXELS}
  const shot = await decodePng(arguments[0]);
  const exported = await decodePng(arguments[1]);
  const boxes = arguments[2];
  const page = arguments[3];
  const visible = arguments[4];
  const lines = arguments[5];
  const scale = shot.width / innerWidth;
  const shotAt = (x, y) => {
    const i = (Math.round((page.top + y) * scale) * shot.width + Math.round((page.left + x) * scale)) * 4;
    return [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
  };
  const exportAt = (x, y) => {
    const i = (y * exported.width + x) * 4;
    return [exported.data[i], exported.data[i + 1], exported.data[i + 2]];
  };
  const grey = [0xdc, 0xdd, 0xdd];
  const ink = (pixel) => pixel.some((value, i) => Math.abs(value - grey[i]) > 40);
  const inkBox = (pixelAt, region) => {
    let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
    for (let y = Math.max(0, region.top); y < Math.min(exported.height, region.bottom); y++) {
      for (let x = Math.max(0, region.left); x < Math.min(exported.width, region.right); x++) {
        if (!ink(pixelAt(x, y))) continue;
        left = Math.min(left, x); top = Math.min(top, y); right = Math.max(right, x + 1); bottom = Math.max(bottom, y + 1);
      }
    }
    return { left, top, right, bottom };
  };
  const difference = new OffscreenCanvas(exported.width, exported.height);
  const differenceDrawing = difference.getContext("2d");
  const differencePixels = differenceDrawing.createImageData(exported.width, exported.height);
  for (let y = visible.top; y < visible.bottom; y++) {
    for (let x = visible.left; x < visible.right; x++) {
      const a = shotAt(x, y), b = exportAt(x, y), i = (y * exported.width + x) * 4;
      for (let c = 0; c < 3; c++) differencePixels.data[i + c] = Math.abs(a[c] - b[c]);
      differencePixels.data[i + 3] = 255;
    }
  }
  differenceDrawing.putImageData(differencePixels, 0, 0);
  const differenceBytes = new Uint8Array(await (await difference.convertToBlob({ type: "image/png" })).arrayBuffer());
  let binary = "";
  for (let i = 0; i < differenceBytes.length; i += 0x8000) binary += String.fromCharCode(...differenceBytes.subarray(i, i + 0x8000));
  const results = {};
  for (const [id, box] of Object.entries(boxes)) {
    const margin = 40;
    const region = { left: Math.floor(box.left) - margin, top: Math.floor(box.top) - margin, right: Math.ceil(box.left + box.width) + margin, bottom: Math.ceil(box.top + box.height) + margin };
    const onStage = inkBox(shotAt, region);
    const inExport = inkBox(exportAt, region);
    // The colours are compared at the best alignment within the 1 px that the boxes may differ by.
    let meanDifference = Infinity;
    let offset = null;
    for (let dy = -1; dy <= 1; dy++) {
      for (let dx = -1; dx <= 1; dx++) {
        let sum = 0, count = 0;
        for (let y = Math.max(0, Math.ceil(box.top)); y < Math.min(exported.height, Math.floor(box.top + box.height)); y++) {
          for (let x = Math.max(0, Math.ceil(box.left)); x < Math.min(exported.width, Math.floor(box.left + box.width)); x++) {
            const a = shotAt(x + dx, y + dy), b = exportAt(x, y);
            sum += (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2])) / 3;
            count++;
          }
        }
        if (sum / count < meanDifference) [meanDifference, offset] = [sum / count, [dx, dy]];
      }
    }
    results[id] = { onStage, inExport, meanDifference, offset };
  }
  const near = (pixel, colour, tolerance) => pixel.every((value, i) => Math.abs(value - colour[i]) <= tolerance);
  const accent = [0x00, 0xa0, 0xe9], print = [0x23, 0x18, 0x15];
  const nearLayer = (x, y) => Object.values(boxes).some((box) => x > box.left - 50 && x < box.left + box.width + 50 && y > box.top - 50 && y < box.top + box.height + 50);
  // The middle of the pixels of one colour along a cut across the line, as an offset from the line.
  const middle = (pixelAt, colour, tolerance, at, normal) => {
    let sum = 0, count = 0;
    for (let d = -10; d <= 10; d++) {
      const x = Math.floor(at[0] + normal[0] * d), y = Math.floor(at[1] + normal[1] * d);
      if (near(pixelAt(x, y), colour, tolerance)) { sum += normal[0] ? x + 0.5 - at[0] : y + 0.5 - at[1]; count++; }
    }
    return count ? sum / count : null;
  };
  const frameLines = [];
  for (const [x1, y1, x2, y2] of lines) {
    const normal = Math.abs(x2 - x1) < 0.5 ? [1, 0] : [0, 1];
    for (const t of [0.1, 0.3, 0.5, 0.7, 0.9]) {
      const at = [x1 + (x2 - x1) * t, y1 + (y2 - y1) * t];
      if (at[0] < visible.left + 12 || at[0] > visible.right - 12 || at[1] < visible.top + 12 || at[1] > visible.bottom - 12 || nearLayer(...at)) continue;
      frameLines.push({ line: [x1, y1, x2, y2], at, onStage: middle(shotAt, accent, 70, at, normal), inExport: middle(exportAt, print, 40, at, normal) });
    }
  }
  return { size: [exported.width, exported.height], results, frameLines, difference: btoa(binary) };
`;

describe("exporting pages", () => {
  let session;
  before(async () => {
    session = await launchWithProject({
      file: "exp.tvk",
      project: project(),
      entries: [{ path: PICTURE_PATH, bytes: PICTURE }],
      windowRect: { width: 1600, height: 1000 },
    });
  });
  after(() => session?.close());

  test("the active page leaves as a PNG through the native dialog and looks like the stage at 100 %", async () => {
    await session.waitFor(
      `${EDITOR_CONTEXT}
       if (editor.project.editor.zoom !== 1) editor.setZoom(1);
       await document.fonts.ready;
       const images = [...document.querySelectorAll("[data-layer-id] img")];
       return images.length >= 2 && images.every((img) => img.complete && img.naturalWidth > 0) && !!document.querySelector('[data-layer-id="vertical"]');`,
      { timeout: 20000 },
    );
    // The print guides and the empty panel's badge and button help on the stage and are no part
    // of the page, so they are hidden for the comparison.
    await session.evaluate(`
      const style = document.createElement("style");
      style.textContent = ".tvk-print-overlays, .tvk-panel-number, .tvk-panel-empty { visibility: hidden !important; }";
      document.head.append(style);`);
    await session.waitFor(
      `const images = [...document.querySelectorAll(".tvk-stage img")];
       return images.length >= 2 && !!document.querySelector(".tvk-stage img.tvk-bubble-body") && images.every((img) => img.complete && img.naturalWidth > 0);`,
      { timeout: 20000 },
    );
    const layout = await session.evaluate(`
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      const boxes = {};
      for (const element of document.querySelectorAll(".tvk-stage [data-layer-id]")) {
        const r = element.getBoundingClientRect();
        boxes[element.dataset.layerId] = { left: r.left - stage.left, top: r.top - stage.top, width: r.width, height: r.height };
      }
      const view = document.querySelector(".tvk-viewport").getBoundingClientRect();
      const visible = {
        left: Math.ceil(Math.max(0, view.left - stage.left)), top: Math.ceil(Math.max(0, view.top - stage.top)),
        right: Math.floor(Math.min(stage.width, view.right - stage.left)), bottom: Math.floor(Math.min(stage.height, view.bottom - stage.top)),
      };
      const lines = [...document.querySelectorAll(".tvk-template .tvk-frame-lines line")].map((line) => ["x1", "y1", "x2", "y2"].map((name) => Number(line.getAttribute(name))));
      return { page: { left: stage.left, top: stage.top, width: stage.width, height: stage.height }, boxes, visible, lines };`);
    assert.ok(
      Math.abs(layout.page.width - 1066) < 0.5,
      `the stage shows the page at 100 %: ${JSON.stringify(layout.page)}`,
    );
    // The inner edges of 4koma-04 (those on the base frame are the print guides' on the stage).
    assert.equal(layout.lines.length, 8, JSON.stringify(layout.lines));
    assert.deepEqual(Object.keys(layout.boxes).sort(), [
      "bubble",
      "picture",
      "vertical",
    ]);

    const target = path.join(session.folders.home, "exported-page.png");
    await exportThroughMenu(session, 1);
    await session.answerFileDialog("Save", target);
    for (let i = 0; i < 100 && !existsSync(target); i++) await sleep(100);
    assert.ok(
      existsSync(target),
      "the picture was written where the dialog said",
    );
    const alert = await session.evaluate(
      `return document.querySelector(".tvk-error")?.textContent ?? null;`,
    );
    assert.equal(alert, null);
    const exported = readFileSync(target);
    mkdirSync(artifactsDir, { recursive: true });
    writeFileSync(path.join(artifactsDir, "export-page.png"), exported);

    // Without a GPU the window may present an older frame for a while: the stage is photographed
    // again until it agrees, or the time is up; the last pictures are kept in the artifacts.
    const inPlace = ({ onStage, inExport, meanDifference }) =>
      ["left", "top", "right", "bottom"].every(
        (side) => Math.abs(onStage[side] - inExport[side]) <= 1,
      ) && meanDifference < 12;
    const lineInPlace = ({ onStage, inExport }) =>
      onStage !== null &&
      inExport !== null &&
      Math.abs(onStage - inExport) <= 1;
    let compared;
    for (
      const started = Date.now();
      Date.now() - started < 15000;
      await sleep(500)
    ) {
      const shotFile = await session.screenshot("export-stage");
      compared = await session.evaluate(
        COMPARE,
        readFileSync(shotFile).toString("base64"),
        exported.toString("base64"),
        layout.boxes,
        layout.page,
        layout.visible,
        layout.lines,
      );
      if (
        Object.values(compared.results).every(inPlace) &&
        compared.frameLines.every(lineInPlace)
      )
        break;
    }
    writeFileSync(
      path.join(artifactsDir, "export-difference.png"),
      Buffer.from(compared.difference, "base64"),
    );
    assert.deepEqual(
      compared.size,
      [1066, 1491],
      "the picture has the page's canvas size",
    );
    for (const [id, { onStage, inExport, meanDifference }] of Object.entries(
      compared.results,
    )) {
      for (const side of ["left", "top", "right", "bottom"]) {
        assert.ok(
          Math.abs(onStage[side] - inExport[side]) <= 1,
          `${id}: ${side} in place within 1 px: stage ${JSON.stringify(onStage)}, export ${JSON.stringify(inExport)}`,
        );
      }
      assert.ok(
        meanDifference < 12,
        `${id}: mean colour difference ${meanDifference.toFixed(2)} inside its box ${JSON.stringify(compared.results[id])}`,
      );
    }
    // Every inner line the window shows: the column gutter's two edges and the left column's rows.
    const comparedLines = new Set(
      compared.frameLines.map(({ line }) => line.join(",")),
    );
    assert.ok(
      comparedLines.size >= 6,
      `frame lines compared: ${[...comparedLines].join(" | ")}`,
    );
    for (const cut of compared.frameLines)
      assert.ok(
        lineInPlace(cut),
        `frame line in place within 1 px: ${JSON.stringify(cut)}`,
      );
  });

  test("every page leaves as one zip holding 01.png, 02.png and 03.png, encoded on workers as the page canvas encodes them", async () => {
    await session.evaluate(
      `${EDITOR_CONTEXT} editor.run("addPage"); editor.run("addPage");`,
    );
    await session.waitFor(
      `${EDITOR_CONTEXT} return editor.project.pages.length === 3;`,
    );
    // Counts the workers the export starts: its pages are encoded away from the script thread.
    await session.evaluate(`
      window.__workersStarted = 0;
      const Original = window.Worker;
      window.Worker = class extends Original {
        constructor(...args) {
          super(...args);
          window.__workersStarted += 1;
        }
      };`);
    const target = path.join(session.folders.home, "pages.zip");
    await exportThroughMenu(session, 2);
    await session.answerFileDialog("Save", target);
    for (let i = 0; i < 200 && !existsSync(target); i++) await sleep(100);
    assert.ok(existsSync(target), "the zip was written where the dialog said");
    await session.waitFor(
      `return document.querySelector(".tvk-flash")?.textContent === "全ページをZIPに書き出しました";`,
      { timeout: 20000 },
    );
    const workers = await session.evaluate(`return window.__workersStarted;`);
    assert.ok(workers >= 1, `the export started its encoders (${workers})`);
    const listing = execFileSync("python3", [
      "-c",
      `import hashlib, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for info in z.infolist():
    data = z.read(info)
    print(info.filename, info.compress_type, data[:8].hex(), hashlib.sha256(data).hexdigest())`,
      target,
    ])
      .toString()
      .trim()
      .split("\n")
      .map((line) => line.split(" "));
    assert.deepEqual(
      listing.map((fields) => fields.slice(0, 3).join(" ")),
      [
        "01.png 0 89504e470d0a1a0a",
        "02.png 0 89504e470d0a1a0a",
        "03.png 0 89504e470d0a1a0a",
      ],
    );
    // The same pages drawn and encoded by the page canvas, as a single export does.
    const own = await session.evaluate(`
      const { editor, registry, pageAssetsFor } = window.__brindleworkEditor;
      const handle = window.__brindleworkExport;
      const images = handle.rasterImageSource(editor.assets, registry.ids, registry.assetCategories);
      const parts = handle.rasterBubblePartSource(registry.ids);
      const encoded = [];
      for (const page of editor.project.pages) {
        const canvas = await handle.renderPageCanvas({
          page, assets: pageAssetsFor(page.id), format: "png", resolveImageSrc: images(page.id),
          assetCategories: registry.assetCategories, resolveBubblePartSrc: parts,
        });
        const blob = await handle.encodeCanvasBlob(canvas, "png");
        encoded.push(await new Promise((resolve) => {
          const reader = new FileReader();
          reader.onload = () => resolve(reader.result.split(",")[1]);
          reader.readAsDataURL(blob);
        }));
      }
      return encoded;`);
    assert.deepEqual(
      listing.map((fields) => fields[3]),
      own.map((base64) =>
        createHash("sha256")
          .update(Buffer.from(base64, "base64"))
          .digest("hex"),
      ),
      "every entry holds the bytes the page canvas encodes",
    );
  });

  test("a page that cannot be drawn in the middle of a zip export fails it with its message and leaves no archive", async () => {
    const target = path.join(session.folders.home, "broken.zip");
    // Six copies of the first page; the third one's picture cannot be decoded.
    const failure = await session.evaluate(
      `${EDITOR_CONTEXT}
      const { registry } = context;
      const first = editor.project.pages[0];
      const own = context.pageAssetsFor(first.id);
      const pages = Array.from({ length: 6 }, (_, i) => ({ ...first, id: "copy-" + (i + 1) }));
      const assetsOf = (page) => {
        if (page.id !== "copy-3") return own;
        const images = new Map(own.images);
        images.set("picture", { ...own.images.get("picture"), previewUrl: "blob:broken-picture" });
        return { ...own, images };
      };
      const assets = { pages: new Map(pages.map((page) => [page.id, assetsOf(page)])), uploads: editor.assets.uploads };
      try {
        await window.__brindleworkExport.exportPagesAsZip({
          path: arguments[0], pages, format: "png", assets, registry, pageAssetsFor: (id) => assets.pages.get(id),
        });
        return "exported";
      } catch (error) {
        return String(error?.message ?? error);
      }`,
      target,
    );
    assert.equal(failure, "image could not be decoded: blob:broken-picture");
    assert.ok(!existsSync(target), "no archive at the destination");
    assert.deepEqual(
      readdirSync(session.folders.home).filter((name) =>
        name.endsWith(".part"),
      ),
      [],
      "no temporary file beside it",
    );
  });
});
