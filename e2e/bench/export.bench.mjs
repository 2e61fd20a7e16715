// Exporting every page of a project of 50 B5 pages as one zip, in the real web view, beside encoding
// the same pages to PNG alone in the same run at the same size. Run by hand:
//   node e2e/bench/export.bench.mjs            (EXPORT_BENCH_ROUNDS=2 by default)
// Needs the program built (build/host/brindlework).
//
// The export is the editor's own zip export (`exportPagesAsZip`, which the header's menu runs after
// its save dialog): the raster renderer draws each page (panels with pictures and frame lines, a
// picture, vertical and horizontal lettering, a recoloured bubble with a tail) on the script thread,
// a pool of workers encodes the drawn pages to PNG several at a time, and the pages are sent to the
// host in order, which appends them to the archive. The baseline renders each page
// to a canvas first, outside its timed part, and times only the PNG encoding of that canvas and the
// reading of its bytes, as the export does.
import { readFileSync, statSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";
import path from "node:path";

import { descendantPids, launchWithProject } from "../lib/harness.mjs";
import { pixelPng, projectWithBackgrounds } from "../lib/projectFile.mjs";

const PAGES = 50;
const ROUNDS = Number(process.env.EXPORT_BENCH_ROUNDS ?? 2);
const CORE = "quorvel-core-v1";
const WIDTH = 1066;
const HEIGHT = 1491;

// Six panels in two columns and three rows inside the B5 base frame, 5 mm gutters between them.
function sixPanels() {
  const [left, right, top, bottom, gutter] = [
    107.734, 958.266, 121.8878, 1369.1122, 28.351,
  ];
  const columnWidth = (right - left - gutter) / 2;
  const rowHeight = (bottom - top - 2 * gutter) / 3;
  const panels = [];
  for (let row = 0; row < 3; row++) {
    for (let column = 1; column >= 0; column--) {
      const x0 = left + column * (columnWidth + gutter);
      const y0 = top + row * (rowHeight + gutter);
      const corners = [
        [x0, y0],
        [x0 + columnWidth, y0],
        [x0 + columnWidth, y0 + rowHeight],
        [x0, y0 + rowHeight],
      ];
      panels.push({
        id: `panel-${panels.length + 1}`,
        points: corners,
        offsetX: 0,
        offsetY: 0,
        scale: 1,
        rotation: 0,
      });
    }
  }
  return panels;
}

const panelPicture = (n) =>
  pixelPng(400, 300, (x, y) => [
    (x + n * 7) % 256,
    (y * 2 + n * 13) % 256,
    ((x + y) / 3 + n * 29) % 256,
  ]);
const layerPicture = (n) =>
  pixelPng(240, 180, (x, y) =>
    x < 120
      ? y < 90
        ? [200, 40, 40 + n]
        : [40, 160, 60]
      : y < 90
        ? [30, 60, 200]
        : [240, 200, 40],
  );

function page(n) {
  const panels = sixPanels();
  panels[0] = {
    ...panels[0],
    imageFile: `pages/page-${n}/images/panel.png`,
    imageWidth: 400,
    imageHeight: 300,
    offsetX: panels[0].points[0][0],
    offsetY: panels[0].points[0][1],
    scale: 1.2,
  };
  const text = (id, x, y, orientation, value, size) => ({
    id,
    type: "text",
    name: id,
    x,
    y,
    scale: 1,
    rotation: 0,
    text: value,
    font: "Noto Sans CJK JP",
    size,
    fill: "#161616",
    stroke: "#ffffff",
    strokeWidth: 6,
    orientation,
    align: "start",
    lineJoin: "round",
  });
  return {
    id: `page-${n}`,
    name: `Page ${n}`,
    canvas: { width: WIDTH, height: HEIGHT },
    template: { id: "bench-6", panels, printPreset: "B5" },
    layers: [
      {
        id: "picture",
        type: "image",
        name: "picture",
        x: 700,
        y: 560,
        scale: 1,
        rotation: 5,
        width: 240,
        height: 180,
        imageFile: `pages/page-${n}/images/picture.png`,
      },
      text("vertical", 860, 260, "vertical", "ここは縦書きの台詞", 48),
      text("horizontal", 300, 900, "horizontal", `ページ ${n}\nドーン！`, 64),
      text("small", 620, 1200, "vertical", "ざわ…ざわ…", 36),
      {
        id: "bubble",
        type: "image",
        name: "bubble",
        x: 330,
        y: 520,
        scale: 1,
        rotation: 0,
        svgSource: `${CORE}/speech-round`,
        width: 334,
        height: 234,
        color: n % 2 ? "#2e86de" : "#ffffff",
        outlineColor: "#161616",
        outlineWidth: 10,
        bubbleTail: {
          baseStart: { x: 126.92, y: 182.52 },
          tip: { x: 240.48, y: 276.12 },
          baseEnd: { x: 207.08, y: 182.52 },
          shape: "triangle",
        },
      },
    ],
  };
}

function project() {
  const base = projectWithBackgrounds(1);
  return {
    ...base,
    requiredPacks: [{ id: CORE, name: { ja: "クオーヴェル基本パック" } }],
    pages: Array.from({ length: PAGES }, (_, i) => page(i + 1)),
    editor: { ...base.editor, activePageId: "page-1" },
  };
}

const entries = Array.from({ length: PAGES }, (_, i) => [
  { path: `pages/page-${i + 1}/images/panel.png`, bytes: panelPicture(i + 1) },
  {
    path: `pages/page-${i + 1}/images/picture.png`,
    bytes: layerPicture(i + 1),
  },
]).flat();

// The editor's own zip export to the given path; the time of each page runs from the start of its
// rendering to the start of the next one's (the first also holds the session's start, the last its
// finish).
const EXPORT = `
  const { editor, registry, pageAssetsFor } = window.__brindleworkEditor;
  const stamps = [];
  const began = performance.now();
  await window.__brindleworkExport.exportPagesAsZip({
    path: arguments[0], pages: editor.project.pages, format: "png", assets: editor.assets, registry, pageAssetsFor,
    onPage: () => stamps.push(performance.now()),
  });
  const ended = performance.now();
  stamps[0] = began;
  stamps.push(ended);
  return { total: ended - began, pages: stamps.slice(1).map((t, i) => t - stamps[i]) };`;

// The same pages rendered with the same sources, outside the timed part; then only the PNG encoding
// of each canvas and the reading of its bytes, as the export does. The drawing is timed apart, for
// the breakdown of the export's time.
const ENCODE_ALONE = `
  const { editor, registry, pageAssetsFor } = window.__brindleworkEditor;
  const handle = window.__brindleworkExport;
  const images = handle.rasterImageSource(editor.assets, registry.ids, registry.assetCategories);
  const parts = handle.rasterBubblePartSource(registry.ids);
  const pages = [];
  let bytes = 0, drawing = 0;
  for (const page of editor.project.pages.slice(0, arguments[0])) {
    const drawn = performance.now();
    const canvas = await handle.renderPageCanvas({
      page, assets: pageAssetsFor(page.id), format: "png", resolveImageSrc: images(page.id),
      assetCategories: registry.assetCategories, resolveBubblePartSrc: parts,
    });
    const began = performance.now();
    drawing += began - drawn;
    const encoded = new Uint8Array(await (await handle.encodeCanvasBlob(canvas, "png")).arrayBuffer());
    pages.push(performance.now() - began);
    bytes += encoded.length;
    canvas.width = canvas.height = 0;
  }
  return { total: pages.reduce((a, b) => a + b, 0), pages, bytes, drawing };`;

// The CPU time of the program's web processes in ms, read from each one's `statOf(pid)` file
// (utime + stime, in 10 ms ticks).
function webCpu(session, statOf) {
  return descendantPids(session.driver.pid)
    .map((pid) => {
      try {
        if (
          !readFileSync(`/proc/${pid}/comm`, "utf8").startsWith(
            "WebKitWebProces",
          )
        )
          return 0;
        const fields = readFileSync(statOf(pid), "utf8")
          .replace(/^.*\) /, "")
          .split(" ");
        return (Number(fields[11]) + Number(fields[12])) * 10;
      } catch {
        return 0;
      }
    })
    .reduce((a, b) => a + b, 0);
}

// The whole web processes: beside the wall time it shows how many cores the run had, which on a
// shared machine can be far fewer than it has.
const webProcessCpu = (session) =>
  webCpu(session, (pid) => `/proc/${pid}/stat`);

// Their main threads (the script thread): the part of the export that one core must carry however
// many the machine has.
const scriptThreadCpu = (session) =>
  webCpu(session, (pid) => `/proc/${pid}/task/${pid}/stat`);

const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
const ms = (value) => `${value.toFixed(1)} ms`;

const session = await launchWithProject({
  file: "bench.tvk",
  project: project(),
  entries,
  timeout: 120000,
  windowRect: { width: 1280, height: 800 },
});
try {
  await session.setScriptTimeout(30 * 60 * 1000);
  await session.waitFor(
    `return !!window.__brindleworkExport && window.__brindleworkEditor?.editor.project.pages.length === ${PAGES};`,
  );
  // Warm-up: fonts, the artwork and the code paths, on a few pages.
  await session.evaluate(ENCODE_ALONE, 3);
  console.log(
    `exporting ${PAGES} B5 pages (${WIDTH} x ${HEIGHT}) as a zip of PNG pictures, beside PNG encoding alone`,
  );
  const cores = await session.evaluate(`return navigator.hardwareConcurrency;`);
  console.log(
    `cores: ${cores} seen by the web view (navigator.hardwareConcurrency), ${availableParallelism()} by the system; load average ${loadavg()
      .map((load) => load.toFixed(2))
      .join(" ")}`,
  );
  for (let round = 1; round <= ROUNDS; round++) {
    const target = path.join(session.folders.home, `pages-${round}.zip`);
    const cpuBefore = webProcessCpu(session);
    const scriptBefore = scriptThreadCpu(session);
    const exported = await session.evaluate(EXPORT, target);
    const cpuExport = webProcessCpu(session) - cpuBefore;
    const scriptExport = scriptThreadCpu(session) - scriptBefore;
    const alone = await session.evaluate(ENCODE_ALONE, PAGES);
    const cpuAlone = webProcessCpu(session) - cpuBefore - cpuExport;
    const first = mean(exported.pages.slice(0, 10));
    const last = mean(exported.pages.slice(-10));
    console.log(`round ${round}`);
    console.log(
      `  zip export:      ${ms(exported.total)} in all, ${ms(exported.total / PAGES)} per page (first 10 pages ${ms(first)}, last 10 ${ms(last)}); archive ${(statSync(target).size / 1e6).toFixed(1)} MB`,
    );
    console.log(
      `  PNG encoding:    ${ms(alone.total)} in all, ${ms(alone.total / PAGES)} per page; ${(alone.bytes / 1e6).toFixed(1)} MB of PNG`,
    );
    console.log(
      `  ratio (export / encoding alone): ${(exported.total / alone.total).toFixed(2)}`,
    );
    console.log(
      `  (the web process used ${ms(cpuExport)} of CPU time during the export: ${(cpuExport / exported.total).toFixed(2)} cores on average; ${ms(cpuAlone)} to draw and encode the pages one after another)`,
    );
    console.log(
      `  (the script thread's CPU time during the export: ${ms(scriptExport / PAGES)} per page)`,
    );
    console.log(
      `  (drawing the pages alone, for reference: ${ms(alone.drawing / PAGES)} per page; load average now ${loadavg()[0].toFixed(2)})`,
    );
  }
} finally {
  await session.close();
}
