// Placing a print-size picture into a panel through the editor, beside the web view decoding the same
// file alone (`createImageBitmap` of its bytes, in the same page, in the same run). Run by hand:
//   node e2e/bench/import.bench.mjs            (IMPORT_BENCH_ROUNDS=3 by default)
// Needs the program built (build/host/brindlework).
//
// The pictures are made here: a plain 8-bit 6000 x 8000 PNG (kept as it is), the same picture with an
// sRGB chunk (decoded and encoded again), and a 2400 x 3400 JPEG made by the web view. A placement is
// what a drop onto a panel does: the host reads the file (`read_image_file`), the editor converts
// it and places it into the panel, and it is timed until the panel's picture element has loaded. The
// baseline has the file's bytes in a blob before its timed part and times `createImageBitmap` alone.
// Meanwhile the longest main-thread task is measured: the long tasks the web view reports where it
// can, else the largest gap of a 10 ms timer beyond its 10 ms; the same monitor over an idle second
// of each round ("idle") shows how late the timer runs on the machine without any work.
// The stage showing the placed picture is measured apart: the longest task over the 1.5 s after it.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { randomFillSync } from "node:crypto";

import { EDITOR_CONTEXT as EDITOR, launch } from "../lib/harness.mjs";
import { rgbPng, withPngChunk } from "../lib/projectFile.mjs";

const ROUNDS = Number(process.env.IMPORT_BENCH_ROUNDS ?? 3);
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** An 8-bit RGB PNG, mostly flat with specks of ink scattered over every row, deflated at the default level. */
function artworkPng(width, height) {
  const rowBytes = 1 + width * 3;
  const raw = Buffer.alloc(rowBytes * height);
  const noise = Buffer.alloc(width);
  for (let y = 0; y < height; y++) {
    const row = y * rowBytes;
    raw[row] = 1; // Sub filter: each byte is its difference from the pixel to the left
    randomFillSync(noise);
    for (let x = 0; x < width; x++) {
      const i = row + 1 + x * 3;
      // Mostly zero differences (flat areas), a line of ink now and then.
      const ink = noise[x] < 6 ? noise[x] * 40 : 0;
      raw[i] = ink;
      raw[i + 1] = ink;
      raw[i + 2] = ink;
    }
  }
  return rgbPng(width, height, raw, 6);
}

const session = await launch({ localStorage: { "tavrinok.language": "en" } });
await session.setScriptTimeout(20 * 60 * 1000);
try {
  await session.setWindowRect({ width: 1280, height: 800 });
  await session.waitFor(`return !!document.querySelector(".tvk-stage");`, {
    timeout: 60000,
  });
  const home = session.folders.home;
  const png = artworkPng(6000, 8000);
  const pictures = [
    {
      name: "6000 x 8000 PNG, plain",
      file: path.join(home, "print.png"),
      bytes: png,
    },
    {
      name: "6000 x 8000 PNG, sRGB",
      file: path.join(home, "print-srgb.png"),
      bytes: withPngChunk(png, "sRGB", Buffer.from([0])),
    },
  ];
  // The JPEG is made by the web view: shading with ink strokes, at a photo's quality.
  const jpeg = await session.evaluate(`
    const canvas = new OffscreenCanvas(2400, 3400);
    const drawing = canvas.getContext("2d");
    const shade = drawing.createLinearGradient(0, 0, 2400, 3400);
    shade.addColorStop(0, "#f4efe6");
    shade.addColorStop(1, "#8aa0b8");
    drawing.fillStyle = shade;
    drawing.fillRect(0, 0, 2400, 3400);
    drawing.strokeStyle = "#202020";
    for (let i = 0; i < 400; i++) {
      drawing.lineWidth = 1 + (i % 7);
      drawing.beginPath();
      drawing.moveTo((i * 97) % 2400, (i * 131) % 3400);
      drawing.bezierCurveTo((i * 53) % 2400, (i * 71) % 3400, (i * 29) % 2400, (i * 191) % 3400, (i * 211) % 2400, (i * 17) % 3400);
      drawing.stroke();
    }
    const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: "image/jpeg", quality: 0.9 })).arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);`);
  pictures.push({
    name: "2400 x 3400 JPEG",
    file: path.join(home, "photo.jpg"),
    bytes: Buffer.from(jpeg, "base64"),
  });
  for (const picture of pictures) writeFileSync(picture.file, picture.bytes);

  // A page with one big panel to place into, on the stage at a zoom that fits the window.
  await session.evaluate(`${EDITOR}
    editor.addPage();
    await editor.applyTemplate("2koma-01", null, "B5");
    editor.setZoom(0.4);
    return null;`);

  const rows = [];
  for (const picture of pictures) {
    const timings = await session.evaluate(
      `${EDITOR}
      const [path, rounds] = arguments;
      const bridge = window.__brindlework;
      const readFile = async () => {
        const reply = await (bridge.invokeForBlob ?? bridge.invoke).call(bridge, "read_image_file", { path });
        const name = path.split("/").pop();
        return new File([reply], name, { type: name.endsWith(".png") ? "image/png" : "image/jpeg" });
      };
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      const settle = async () => { for (let i = 0; i < 5; i++) await frame(); await new Promise((r) => setTimeout(r, 300)); };

      // The longest main-thread task while 'work' runs, in ms.
      const longestTask = async (work) => {
        let longest = 0;
        let observer = null;
        if ((PerformanceObserver.supportedEntryTypes ?? []).includes("longtask")) {
          observer = new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
          });
          observer.observe({ type: "longtask" });
        }
        let gap = 0;
        let last = performance.now();
        let ticking = true;
        const tick = () => {
          const now = performance.now();
          gap = Math.max(gap, now - last - 10);
          last = now;
          if (ticking) setTimeout(tick, 10);
        };
        setTimeout(tick, 10);
        const result = await work();
        ticking = false;
        observer?.disconnect();
        return { result, longest: observer ? longest : gap, measure: observer ? "longtask" : "timer gap" };
      };

      const out = { baseline: [], place: [], longest: [], shown: [], idle: [], measure: "" };
      for (let round = 0; round < rounds; round++) {
        // Baseline: the same bytes, already in a blob, decoded alone.
        const blob = await readFile();
        await settle();
        let t = performance.now();
        const bitmap = await createImageBitmap(blob);
        out.baseline.push(performance.now() - t);
        bitmap.close();
        await settle();

        // The same monitor over an idle second: how late the timer runs on this machine anyway.
        out.idle.push((await longestTask(() => new Promise((resolve) => setTimeout(resolve, 1000)))).longest);

        // The editor: read by the host, converted, placed into the panel, its element loaded.
        const measured = await longestTask(async () => {
          const started = performance.now();
          await editor.trackImport(async () => editor.setPanelImage("panel-1", await readFile()));
          for (;;) {
            const image = document.querySelector('.tvk-template [data-panel-id="panel-1"] .tvk-panel-image');
            if (image && image.complete && image.naturalWidth > 0) break;
            await frame();
          }
          return performance.now() - started;
        });
        // Then the stage shows it: the longest task over the next frames and 1.5 s.
        const shown = await longestTask(async () => {
          for (let i = 0; i < 3; i++) await frame();
          await new Promise((resolve) => setTimeout(resolve, 1500));
        });
        out.place.push(measured.result);
        out.longest.push(measured.longest);
        out.shown.push(shown.longest);
        out.measure = measured.measure;
        const panel = editor.getState().page.template.panels[0];
        if (panel.imageWidth === undefined) throw new Error("the picture was not placed");
        out.size = [panel.imageWidth, panel.imageHeight];
        editor.clearPanelImage("panel-1");
        await settle();
      }
      return out;`,
      picture.file,
      ROUNDS,
    );
    rows.push({ ...picture, timings });
  }

  console.log(`load average: ${readFileSync("/proc/loadavg", "utf8").trim()}`);
  console.log(
    `rounds: ${ROUNDS} (medians; the longest task is the worst of all rounds)`,
  );
  console.log(
    "picture                   file MB   createImageBitmap ms   placed ms   ratio   longest task ms   idle ms   stage showing it: longest task ms",
  );
  const column = (value, width) => value.toFixed(0).padStart(width);
  for (const { name, bytes, timings } of rows) {
    const baseline = median(timings.baseline);
    const placed = median(timings.place);
    const cells = [
      name.padEnd(24),
      (bytes.length / 1e6).toFixed(1).padStart(7),
      column(baseline, 20),
      column(placed, 9),
      (placed / baseline).toFixed(2).padStart(5),
      column(Math.max(...timings.longest), 15),
      column(Math.max(...timings.idle), 7),
      column(Math.max(...timings.shown), 10),
    ];
    console.log(
      `${cells.join("   ")}   (${timings.measure}; stored ${timings.size.join(" x ")})`,
    );
  }
} finally {
  await session.close();
}
