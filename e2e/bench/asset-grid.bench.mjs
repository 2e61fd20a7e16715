// Frame times of scrolling the lettering tool's asset grid, in the real web view: a pack of 5,000
// assets against an empty grid (a search that finds nothing), measured in the same run. Run by hand:
//   node e2e/bench/asset-grid.bench.mjs
//
// The grid is virtualised, so a frame renders only the rows in view and asks for their thumbnails
// alone. Each frame moves the grid by two rows. Frame time = the distance between animation-frame
// timestamps.
import { copyFileSync, mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";

import { launch, repoRoot } from "../lib/harness.mjs";

const ASSETS = Number(process.env.GRID_BENCH_ASSETS ?? 5000);
const FRAMES = Number(process.env.GRID_BENCH_FRAMES ?? 300);
const PACK_ID = "bench-many-assets";

/** An installed pack whose assets all share one artwork file. */
function writePack(folders) {
  const pack = path.join(
    folders.data,
    "org.brindlework.editor",
    "packs",
    PACK_ID,
  );
  mkdirSync(path.join(pack, "art"), { recursive: true });
  copyFileSync(
    path.join(
      repoRoot,
      "resources",
      "packs",
      "quorvel-core-v1",
      "written",
      "don.svg",
    ),
    path.join(pack, "art", "don.svg"),
  );
  const sfx = Array.from({ length: ASSETS }, (_, i) => ({
    id: `a${i}`,
    file: "art/don.svg",
    category: "sfx",
    name: { ja: `素材${i}`, en: `Asset ${i}` },
  }));
  writeFileSync(
    path.join(pack, "pack.json"),
    JSON.stringify({
      manifestVersion: 1,
      id: PACK_ID,
      version: "1.0.0",
      author: "bench",
      name: { ja: "多数" },
      sfx,
    }),
  );
}

async function search(session, query) {
  await session.evaluate(
    `const input = document.querySelector(".tvk-asset-search input");
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    set.call(input, arguments[0]);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return null;`,
    query,
  );
}

/** FRAMES frames, each scrolling the grid (when there is one) two rows further; the frame times in ms. */
function scroll(session) {
  return session.evaluate(
    `const frames = arguments[0];
    const stamps = [];
    await new Promise((resolve) => {
      let i = 0;
      const frame = (time) => {
        stamps.push(time);
        if (i >= frames) return resolve();
        const grid = document.querySelector(".tvk-asset-grid");
        if (grid) grid.scrollTop = (i * 270) % Math.max(1, grid.scrollHeight - grid.clientHeight);
        i += 1;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    return stamps.slice(1).map((t, i) => t - stamps[i]).slice(5);`,
    FRAMES,
  );
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) =>
    sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {
    frames: sorted.length,
    median: at(0.5),
    p95: at(0.95),
    max: sorted[sorted.length - 1],
  };
}

const session = await launch({
  localStorage: { "tavrinok.language": "en" },
  setup: writePack,
});
try {
  await session.setWindowRect({ width: 1280, height: 900 });
  // Thumbnails of the rows scrolled past are host reads that keep the page busy.
  await session.setScriptTimeout(300000);
  await session.waitFor(
    `return document.querySelectorAll(".tvk-asset-grid .tvk-sfx-card").length > 0;`,
    { timeout: 30000 },
  );
  const listed = await session.evaluate(
    `return window.__brindleworkEditor.registry.sfx.filter((a) => a.category === "sfx").length;`,
  );
  // Warm-up, then the empty grid and the full one in the same run.
  await scroll(session);
  await search(session, "no asset has this name");
  const empty = summary(await scroll(session));
  await search(session, "");
  const rendered = await session.evaluate(
    `return document.querySelectorAll(".tvk-asset-grid .tvk-sfx-card").length;`,
  );
  const full = summary(await scroll(session));
  const fmt = (s) =>
    `median ${s.median.toFixed(2)} ms, p95 ${s.p95.toFixed(2)} ms, max ${s.max.toFixed(2)} ms over ${s.frames} frames`;
  console.log(`empty grid:            ${fmt(empty)}`);
  console.log(`${listed} assets (${rendered} cards rendered): ${fmt(full)}`);
  console.log(
    `ratio (median): ${(full.median / empty.median).toFixed(2)}, ratio (p95): ${(full.p95 / empty.p95).toFixed(2)}`,
  );
} finally {
  await session.close();
}
