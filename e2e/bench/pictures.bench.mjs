// Pictures at the size they are shown, each figure beside its baseline measured in the same run:
//   - switching between two pages that each hold four 6000 × 8000 panel pictures: from the switch to
//     the page's pictures drawn, the first visit and then back and forth, beside the web view decoding
//     one of those pictures alone (createImageBitmap in the same page) and beside switching to an
//     empty page; with the longest gap between two frames meanwhile (the script thread's longest
//     block); and the other page of four turned to at once after opening the project again, before
//     the editor has been left alone for anything to be made ahead;
//   - the pages manager's first screen of thumbnails for a project of 200 pages, each with a 2 MiB
//     picture: from opening the manager to every thumbnail in sight drawn, beside the web view
//     decoding those same pictures alone.
// The project opened again finds the previews kept in the cache folder by its first opening
// (BENCH_PREVIEW_STORE=warm, the default), or none, the folder emptied first (=cold).
//   node e2e/bench/pictures.bench.mjs
// Needs the program built. The pictures are made here, in a temporary folder.
import { mkdtempSync, rmSync } from "node:fs";
import { availableParallelism, loadavg, tmpdir } from "node:os";
import path from "node:path";

import { EDITOR_CONTEXT, ensureDisplay, launch } from "../lib/harness.mjs";
import {
  clearPreviewStore,
  previewStoreSettled,
} from "../lib/previewStore.mjs";
import {
  columnsPng,
  noisePng,
  projectWithBackgrounds,
  projectWithPanelPictures,
  writeProjectFile,
} from "../lib/projectFile.mjs";

const ROUNDS = 6;
const STORE = process.env.BENCH_PREVIEW_STORE === "cold" ? "cold" : "warm";
const load = [loadavg()[0]];
await ensureDisplay();
const scratch = mkdtempSync(path.join(tmpdir(), "brindlework-pictures-bench-"));

// Two pages of four print-size pictures with a page without any between them, so that neither
// picture page is the other's neighbour (whose pictures the editor makes ready beforehand).
const print = columnsPng(6000, 8000, (x) => [
  x % 256,
  (x >> 3) % 256,
  (x >> 6) % 256,
]);
const heavy = projectWithPanelPictures(2, 6000, 8000, () => print);
const { template: _none, ...emptyPage } = {
  ...heavy.project.pages[0],
  id: "page-empty",
};
heavy.project.pages.splice(1, 0, emptyPage);
const heavyFile = path.join(scratch, "heavy.tvk");
writeProjectFile(heavyFile, heavy.project, heavy.entries);

// 200 pages, each with its own picture of about 2 MiB.
const PAGES = 200;
const album = projectWithBackgrounds(PAGES);
album.editor.activePageId = "page-1";
const albumFile = path.join(scratch, "album.tvk");
writeProjectFile(
  albumFile,
  album,
  Array.from({ length: PAGES }, (_, i) => ({
    path: `pages/page-${i + 1}/background.png`,
    bytes: noisePng(836, 836),
  })),
);

const OPEN = `${EDITOR_CONTEXT}
  await editor.openProject(arguments[0]);
  return editor.getState().project.pages.length;`;

// Switches to a page and times it in the page: until its panel pictures are drawn (each shown from a
// decoded source), with the longest gap between two frames meanwhile.
const SWITCH = `${EDITOR_CONTEXT}
  const [pageId, pictures] = arguments;
  let longest = 0;
  let last = performance.now();
  let watching = true;
  const watch = (now) => {
    longest = Math.max(longest, now - last);
    last = now;
    if (watching) requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  const t = performance.now();
  editor.selectPage(pageId);
  for (;;) {
    await frame();
    const images = [...document.querySelectorAll(".tvk-stage .tvk-panel-image")];
    if (editor.getState().project.editor.activePageId === pageId && images.length === pictures &&
        images.every((image) => image.complete && image.naturalWidth > 0)) {
      await Promise.all(images.map((image) => image.decode()));
      break;
    }
  }
  const drawn = performance.now() - t;
  watching = false;
  longest = Math.max(longest, performance.now() - last);
  return { drawn, longest, sizes: [...document.querySelectorAll(".tvk-stage .tvk-panel-image")].map((image) => image.naturalWidth) };`;

// The web view decoding one of the page's pictures alone, read from its URL.
const DECODE = `${EDITOR_CONTEXT}
  const file = [...editor.getState().assets.pages.get(arguments[0]).images.values()][0];
  const t = performance.now();
  const blob = await (await fetch(file.previewUrl)).blob();
  const bitmap = await createImageBitmap(blob);
  const ms = performance.now() - t;
  bitmap.close();
  return ms;`;

const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fixed = (value) => value.toFixed(0);

const session = await launch();
await session.setScriptTimeout(10 * 60 * 1000);
try {
  await session.waitFor(`return !!window.__brindleworkEditor;`, {
    timeout: 60000,
  });
  await session.evaluate(OPEN, heavyFile);
  await session.evaluate(SWITCH, "page-1", 4);
  const decode = [];
  for (let i = 0; i < 3; i++)
    decode.push(await session.evaluate(DECODE, "page-1"));
  const first = await session.evaluate(SWITCH, "page-2", 4);
  const back = [];
  const empty = [];
  for (let i = 0; i < ROUNDS; i++) {
    back.push(
      await session.evaluate(SWITCH, i % 2 === 0 ? "page-1" : "page-2", 4),
    );
    empty.push(await session.evaluate(SWITCH, "page-empty", 0));
  }
  // The project opened again and its other page of four turned to at once, before the editor had a
  // quiet moment to make anything ahead: the page waits for its pictures' decodes (behind those of
  // the page shown at the opening), or for the previews kept when it was first opened.
  const kept = await previewStoreSettled(session.folders);
  if (STORE === "cold") clearPreviewStore(session.folders);
  await session.evaluate(OPEN, heavyFile);
  const atOnce = await session.evaluate(SWITCH, "page-2", 4);
  load.push(loadavg()[0]);

  // The 200-page project: the manager opened, timed until the thumbnails in sight are drawn.
  await session.evaluate(OPEN, albumFile);
  const thumbnails = await session.evaluate(`${EDITOR_CONTEXT}
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const t = performance.now();
    document.querySelector(".tvk-rail-item:has(.tvk-icon-rail-pages)").click();
    let shown = [];
    let listed = null;
    for (;;) {
      await frame();
      const list = document.querySelector(".tvk-page-list");
      // Only the cards near the view are in the list.
      const cards = list ? [...list.querySelectorAll(".tvk-page-card")] : [];
      if (cards.length === 0) continue;
      listed ??= performance.now() - t;
      shown = cards.filter((card) => card.getBoundingClientRect().top < window.innerHeight);
      const images = shown.map((card) => card.querySelector(".tvk-page-thumb-bg"));
      if (images.every((image) => image && image.complete && image.naturalWidth > 0)) {
        await Promise.all(images.map((image) => image.decode()));
        break;
      }
    }
    const ms = performance.now() - t;
    // The baseline: the web view decoding those same pictures alone, one after another.
    const files = shown.map((_, index) => editor.getState().assets.pages.get("page-" + (index + 1)).background);
    const start = performance.now();
    for (const file of files) {
      const bitmap = await createImageBitmap(await (await fetch(file.previewUrl)).blob());
      bitmap.close();
    }
    return { ms, listed, cards: shown.length, drawn: document.querySelectorAll(".tvk-page-list .tvk-page-card").length, decode: performance.now() - start, width: shown[0].querySelector(".tvk-page-thumb-bg").naturalWidth };`);
  load.push(loadavg()[0]);

  const decodeMs = median(decode);
  const backMs = median(back.map((r) => r.drawn));
  const emptyMs = median(empty.map((r) => r.drawn));
  console.log(
    `cores ${availableParallelism()}; load average ${load.map((v) => v.toFixed(1)).join(", ")}`,
  );
  console.log(
    `decoding one 6000 x 8000 picture alone (createImageBitmap, median of 3): ${fixed(decodeMs)} ms; switching to an empty page (median of ${ROUNDS}): ${fixed(emptyMs)} ms`,
  );
  console.log(
    `first visit of a page of four: drawn in ${fixed(first.drawn)} ms (${(first.drawn / decodeMs).toFixed(2)} times one decode), longest frame gap ${fixed(first.longest)} ms, previews ${first.sizes.join(", ")} px wide`,
  );
  console.log(
    `first visit right after opening (store ${STORE}, ${kept} previews kept): drawn in ${fixed(atOnce.drawn)} ms (${(atOnce.drawn / decodeMs).toFixed(2)} times one decode), longest frame gap ${fixed(atOnce.longest)} ms`,
  );
  console.log(
    `switching back and forth (median of ${ROUNDS}): drawn in ${fixed(backMs)} ms (${(backMs / decodeMs).toFixed(2)} times one decode; empty page ${fixed(emptyMs)} ms), longest frame gap ${fixed(median(back.map((r) => r.longest)))} ms (worst ${fixed(Math.max(...back.map((r) => r.longest)))} ms); target 300 ms`,
  );
  console.log(
    `pages manager of ${PAGES} pages: the first screen's ${thumbnails.cards} thumbnails drawn in ${fixed(thumbnails.ms)} ms (the cards listed at ${fixed(thumbnails.listed)} ms, ${thumbnails.drawn} cards in the list), beside ${fixed(thumbnails.decode)} ms decoding their pictures alone (${(thumbnails.ms / thumbnails.decode).toFixed(2)} times; thumbnails ${thumbnails.width} px wide); target 1000 ms`,
  );
} finally {
  await session.close();
  rmSync(scratch, { recursive: true, force: true });
}
