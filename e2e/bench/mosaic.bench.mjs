// The mosaic ground of a print-size page, in the real web view: a B4 page whose four panels each
// hold a 6000 × 8000 PNG and whose mosaic mask covers its middle. Timed from the switch to that page
// until its mosaic overlay shows the filtered ground, beside the baseline measured in the same page:
// fetching the same four pictures and decoding them with `createImageBitmap` at the size the page
// shows them, all at once. Meanwhile the main thread's long tasks are watched (PerformanceObserver
// "longtask" where the web view has it, and always a timer that records the longest gap between
// its turns). A second figure times a change of the filter on the open page. The stage shows its own
// panel pictures meanwhile, from the same previews the ground is made from: the first round makes
// them, later rounds find them made. The references at the end show the same page switch without a
// mosaic, with the pictures hidden and shown, and the gaps of an idle main thread.
// With BENCH_PREVIEW_STORE=warm the program is started once before, with the same folders, to open
// the project and show the heavy page, so that the measured run finds the previews it kept; by
// default (=cold) the measured run is the first.
//   node e2e/bench/mosaic.bench.mjs
// Needs the program built (build/host/brindlework).
import path from "node:path";

import { EDITOR_CONTEXT, launch, launchWithProject } from "../lib/harness.mjs";
import { previewStoreSettled } from "../lib/previewStore.mjs";
import {
  alphaPng,
  columnsPng,
  projectWithBackgrounds,
} from "../lib/projectFile.mjs";

const ROUNDS = Number(process.env.MOSAIC_BENCH_ROUNDS ?? 5);
const CANVAS = { width: 1684, height: 2381 };
const PICTURE = { width: 6000, height: 8000 };
// The middle of the page, where the mask marks the filter.
const MASKED = { x: 300, y: 500, width: 1084, height: 1381 };
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const half = { width: CANVAS.width / 2, height: CANVAS.height / 2 };
const quarters = [
  [0, 0],
  [half.width, 0],
  [0, half.height],
  [half.width, half.height],
];

function panels(pageId) {
  return quarters.map(([x, y], index) => {
    const scale = Math.max(
      half.width / PICTURE.width,
      half.height / PICTURE.height,
    );
    return {
      id: `panel-${index + 1}`,
      points: [
        [x, y],
        [x + half.width, y],
        [x + half.width, y + half.height],
        [x, y + half.height],
      ],
      imageFile: `pages/${pageId}/images/panel-${index + 1}.png`,
      imageWidth: PICTURE.width,
      imageHeight: PICTURE.height,
      offsetX: x + (half.width - PICTURE.width * scale) / 2,
      offsetY: y + (half.height - PICTURE.height * scale) / 2,
      scale,
      rotation: 0,
    };
  });
}

function page(id, withPictures) {
  return {
    id,
    canvas: CANVAS,
    template: {
      id: "four",
      panels: withPictures
        ? panels(id)
        : panels(id).map(({ id: panelId, points }) => ({
            id: panelId,
            points,
            offsetX: 0,
            offsetY: 0,
            scale: 1,
            rotation: 0,
          })),
      printPreset: "B4",
    },
    layers: [],
    mosaic: {
      maskFile: `pages/${id}/mosaic-mask.png`,
      type: "block",
      blockSize: 12,
      blurStrength: 25,
    },
  };
}

const project = {
  format: "tavrinok-studio",
  version: 3,
  requiredPacks: [],
  readingDirection: "rtl",
  // The light page is the one shown first, and between the rounds.
  pages: [
    page("light", false),
    page("heavy", true),
    { ...page("plain", true), mosaic: undefined },
  ],
  editor: {
    ...projectWithBackgrounds(1).editor,
    zoom: 0.3,
    activePageId: "light",
  },
};

console.log("writing four 6000 × 8000 pictures …");
const inside = (x, y) =>
  x >= MASKED.x &&
  x < MASKED.x + MASKED.width &&
  y >= MASKED.y &&
  y < MASKED.y + MASKED.height;
const mask = alphaPng(CANVAS.width, CANVAS.height, (x, y) =>
  inside(x, y) ? 255 : 0,
);
const entries = [
  ...quarters.map((_, index) => ({
    path: `pages/plain/images/panel-${index + 1}.png`,
    bytes: columnsPng(PICTURE.width, PICTURE.height, (x) => [
      (x * (index + 2)) % 256,
      (x >> 3) % 256,
      64 * index,
    ]),
  })),
  { path: "pages/light/mosaic-mask.png", bytes: mask },
  { path: "pages/heavy/mosaic-mask.png", bytes: mask },
  ...quarters.map((_, index) => ({
    path: `pages/heavy/images/panel-${index + 1}.png`,
    bytes: columnsPng(PICTURE.width, PICTURE.height, (x) => [
      (x * (index + 1)) % 256,
      (x >> 4) % 256,
      64 * index,
    ]),
  })),
];

const STORE = process.env.BENCH_PREVIEW_STORE === "warm" ? "warm" : "cold";
let session = await launchWithProject({
  file: "mosaic.tvk",
  project,
  entries,
  timeout: 120000,
});
await session.setScriptTimeout(10 * 60 * 1000);
let kept = 0;
if (STORE === "warm") {
  // The earlier run: the heavy page and its ground shown, the previews handed over, the program closed.
  await session.evaluate(
    `${EDITOR_CONTEXT}
    editor.run("selectPage", "heavy");
    const { x, y, width, height } = arguments[0];
    const shown = () => {
      const overlay = document.querySelector(".tvk-mosaic-overlay");
      return overlay?.width > 0 && overlay.getContext("2d").getImageData(x + width / 2, y + height / 2, 1, 1).data[3] > 0;
    };
    for (let i = 0; i < 1200 && !shown(); i++) await new Promise((resolve) => setTimeout(resolve, 50));`,
    MASKED,
  );
  kept = await previewStoreSettled(session.folders, { timeout: 120000 });
  const { folders } = session;
  await session.close({ keepFolders: true });
  session = await launch({ folders });
  await session.setScriptTimeout(10 * 60 * 1000);
  await session.evaluate(
    `${EDITOR_CONTEXT} await editor.openProject(arguments[0]);`,
    path.join(folders.home, "mosaic.tvk"),
  );
}

// Watches the main thread from now on: `stop()` gives the longest gap between the turns of a 4 ms
// timer beyond its period, the long tasks the web view reports (null where it reports none) and how
// many turns took longer than 50 ms.
const MONITOR = `
  const monitor = () => {
    const longTasks = [];
    let observer = null;
    if (typeof PerformanceObserver !== "undefined" && PerformanceObserver.supportedEntryTypes?.includes("longtask")) {
      observer = new PerformanceObserver((list) => longTasks.push(...list.getEntries().map((entry) => entry.duration)));
      observer.observe({ type: "longtask" });
    }
    // The canvas calls on the main thread meanwhile, timed one by one: the longest, and their sum.
    const canvasCalls = { longest: 0, longestName: "", total: 0 };
    const proto = CanvasRenderingContext2D.prototype;
    const wrapped = ["drawImage", "getImageData", "putImageData"].map((name) => {
      const original = proto[name];
      proto[name] = function (...args) {
        const t = performance.now();
        try {
          return original.apply(this, args);
        } finally {
          const ms = performance.now() - t;
          canvasCalls.total += ms;
          if (ms > canvasCalls.longest) Object.assign(canvasCalls, { longest: ms, longestName: name });
        }
      };
      return [name, original];
    });
    const started = performance.now();
    let last = started;
    let worst = 0;
    let worstAt = 0;
    let over50 = 0;
    let running = true;
    const tick = () => {
      const now = performance.now();
      const gap = now - last - 4;
      if (gap > worst) {
        worst = gap;
        worstAt = last - started;
      }
      if (gap > 50) over50++;
      last = now;
      if (running) setTimeout(tick, 4);
    };
    setTimeout(tick, 4);
    return () => {
      running = false;
      observer?.disconnect();
      for (const [name, original] of wrapped) proto[name] = original;
      return { worst, worstAt, over50, canvasCalls, longTasks: observer ? longTasks : null };
    };
  };
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const overlayPixel = () => {
    const overlay = document.querySelector(".tvk-mosaic-overlay");
    if (!overlay || overlay.width === 0) return null;
    const x = arguments[0].x + Math.floor(arguments[0].width / 2);
    const y = arguments[0].y + Math.floor(arguments[0].height / 2);
    return Array.from(overlay.getContext("2d").getImageData(x, y, 1, 1).data);
  };
  const { editor } = window.__brindleworkEditor;
  const until = async (test, what) => {
    const started = performance.now();
    for (;;) {
      const value = test();
      if (value) return value;
      if (performance.now() - started > 60000) throw new Error("no " + what + " within a minute");
      await frame();
    }
  };
`;

try {
  const rounds = await session.evaluate(
    `${MONITOR}
    const results = [];
    let stop;
    for (let round = 0; round < arguments[1]; round++) {
      editor.run("selectPage", "light");
      // The light page's own ground lets go of the pictures the worker kept.
      await until(() => overlayPixel()?.[3] > 0, "ground of the light page");
      await sleep(500);
      const light = overlayPixel().join();

      stop = monitor();
      const switched = performance.now();
      editor.run("selectPage", "heavy");
      // The part of the switch that runs before the call returns: the store's change and what
      // renders with it at once.
      const switchCall = performance.now() - switched;
      await until(() => window.__brindleworkEditor.editor.page.id === "heavy" && overlayPixel()?.[3] > 0 && overlayPixel().join() !== light, "ground");
      const ground = performance.now() - switched;
      const groundMain = stop();
      await sleep(300);

      // The baseline: the same pictures, fetched and decoded at the size the page shows them.
      const page = window.__brindleworkEditor.editor.page;
      const assets = window.__brindleworkEditor.editor.assets.pages.get("heavy");
      const pictures = page.template.panels.map((panel) => ({
        url: assets.images.get(panel.id).previewUrl,
        width: Math.ceil(panel.imageWidth * panel.scale),
        height: Math.ceil(panel.imageHeight * panel.scale),
      }));
      stop = monitor();
      const decodeStart = performance.now();
      await Promise.all(
        pictures.map(async ({ url, width, height }) => {
          const blob = await (await fetch(url)).blob();
          const bitmap = await createImageBitmap(blob, { resizeWidth: width, resizeHeight: height, resizeQuality: "high" });
          bitmap.close();
        }),
      );
      const decode = performance.now() - decodeStart;
      const decodeMain = stop();
      await sleep(300);

      // Another filter on the open page: its pictures stay decoded in the worker.
      const before = overlayPixel().join();
      stop = monitor();
      const changed = performance.now();
      editor.run("updateMosaicSettings", { type: round % 2 ? "white" : "black" });
      await until(() => overlayPixel()?.join() !== before, "new ground");
      const refilter = performance.now() - changed;
      const refilterMain = stop();
      editor.run("updateMosaicSettings", { type: "block" });
      await until(() => overlayPixel()?.join() === before, "block ground again");
      results.push({ switchCall, ground, groundMain, decode, decodeMain, refilter, refilterMain, pictures: pictures.map((p) => p.width + "×" + p.height) });
    }
    stop = monitor();
    await sleep(2000);
    const idle = stop();
    // The references: the same switch to the same page without a mosaic, its pictures hidden, and
    // then shown.
    const hidden = document.createElement("style");
    hidden.textContent = ".tvk-panel-image { display: none !important; }";
    document.head.append(hidden);
    editor.run("selectPage", "light");
    await sleep(1000);
    stop = monitor();
    editor.run("selectPage", "plain");
    await sleep(6000);
    const plainHidden = stop();
    editor.run("selectPage", "light");
    hidden.remove();
    await sleep(1000);
    stop = monitor();
    editor.run("selectPage", "plain");
    await sleep(10000);
    const plainMain = stop();
    results.push({ plainMain, plainHidden, idle });
    return results;`,
    MASKED,
    ROUNDS,
  );
  const hardware = await session.evaluate(
    `return navigator.hardwareConcurrency;`,
  );
  console.log(
    `preview store ${STORE}${STORE === "warm" ? ` (${kept} previews kept by the run before)` : ""}`,
  );
  console.log(
    `page ${CANVAS.width} × ${CANVAS.height}, four ${PICTURE.width} × ${PICTURE.height} pictures decoded at ${rounds[0].pictures.join(", ")}; ${hardware} cores`,
  );
  console.log(
    "round   ground ms   decode ms (baseline)   ratio   longest gap ms (ground / decode)   turns > 50 ms   filter change ms (gap)",
  );
  const { plainMain, plainHidden, idle } = rounds.pop();
  rounds.forEach((r, i) => {
    console.log(
      `${String(i + 1).padStart(5)}   ${r.ground.toFixed(0).padStart(9)}   ${r.decode.toFixed(0).padStart(20)}   ${(r.ground / r.decode).toFixed(2).padStart(5)}   ${`${r.groundMain.worst.toFixed(0)} / ${r.decodeMain.worst.toFixed(0)}`.padStart(32)}   ${String(r.groundMain.over50).padStart(13)}   ${`${r.refilter.toFixed(0)} (${r.refilterMain.worst.toFixed(0)})`.padStart(22)}`,
    );
  });
  console.log(
    "where the longest gap of each round began (ms after the switch), and the main thread's canvas calls meanwhile (longest call, sum):",
  );
  rounds.forEach((r, i) => {
    const calls = r.groundMain.canvasCalls;
    console.log(
      `${String(i + 1).padStart(5)}   gap ${r.groundMain.worst.toFixed(0)} ms at +${r.groundMain.worstAt.toFixed(0)} (the switch's call ${r.switchCall.toFixed(0)} ms; ground shown at +${r.ground.toFixed(0)})   longest canvas call ${calls.longest.toFixed(0)} ms (${calls.longestName || "none"}), sum ${calls.total.toFixed(0)} ms`,
    );
  });
  const longTasks = rounds[0].groundMain.longTasks;
  console.log(
    longTasks === null
      ? "long tasks: the web view reports none (no PerformanceObserver 'longtask'); the timer gaps stand for them"
      : `long tasks during the grounds (ms): ${rounds.flatMap((r) => r.groundMain.longTasks.map((d) => d.toFixed(0))).join(", ") || "none"}`,
  );
  console.log(
    `median: ground ${median(rounds.map((r) => r.ground)).toFixed(0)} ms, baseline decode ${median(rounds.map((r) => r.decode)).toFixed(0)} ms, ratio ${median(rounds.map((r) => r.ground / r.decode)).toFixed(2)}, longest main-thread gap ${Math.max(...rounds.map((r) => r.groundMain.worst)).toFixed(0)} ms, filter change ${median(rounds.map((r) => r.refilter)).toFixed(0)} ms`,
  );
  console.log(
    `references: switching to the same page without a mosaic, its pictures hidden: longest main-thread gap in 6 s ${plainHidden.worst.toFixed(0)} ms (${plainHidden.over50} turns > 50 ms); its pictures shown: in 10 s ${plainMain.worst.toFixed(0)} ms (${plainMain.over50} turns > 50 ms); two idle seconds: longest gap ${idle.worst.toFixed(0)} ms`,
  );
} finally {
  await session.close();
}
