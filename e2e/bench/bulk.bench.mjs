// Bulk bytes between host and page, each figure beside its baseline measured in the same run:
//   - 100 raw replies and 100 raw bodies of 2 MiB through the bridge, beside the bare WebKitGTK
//     custom scheme doing the same calls (build/host/scheme_echo_probe 2 100);
//   - opening a project of 200 pictures of 2 MiB (real PNGs) through the editor's own open, beside
//     `cat` of the same file from the page cache: the editor ready with page 1's layout, page 1's
//     picture drawn, and every entry's data checked (the open complete);
//   - saving it after a change on one page, and saving it with every picture new (each held by the
//     host), beside a plain synced write of the same file (write, fsync, rename, fsync of the folder);
//   - the peak resident memory (VmHWM) of the program, its web process and its network process with
//     that project open and five pages visited, beside the project's size, in total and above what
//     the three processes held before the open; and, in the first run, the web process's resident
//     size after the open and each visit beside the pictures the document shows and their decoded size.
// The editor is launched afresh for each run (BULK_BENCH_RUNS, 3 unless set); each figure is printed
// as the median over the runs beside its baseline's median, then every run's value; peak memory also
// as the largest of the runs.
//   node e2e/bench/bulk.bench.mjs
// Needs the program, the probe and host_bench built.
import { spawnSync } from "node:child_process";
import {
  closeSync,
  fsyncSync,
  mkdtempSync,
  openSync,
  readFileSync,
  renameSync,
  rmSync,
  statSync,
  writeSync,
} from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";

import {
  FRAME_SOURCE,
  runHostBench,
  runSchemeProbe,
} from "../lib/benchProbes.mjs";
import {
  EDITOR_CONTEXT,
  descendantPids,
  ensureDisplay,
  launch,
} from "../lib/harness.mjs";
import {
  noisePng,
  projectWithBackgrounds,
  writeProjectFile,
} from "../lib/projectFile.mjs";

const CALLS = 100;
const PAGES = 200;
const RUNS = Number(process.env.BULK_BENCH_RUNS ?? 3);
const load = [loadavg()[0]];
const display = await ensureDisplay();

// Bare scheme, same call size and count.
const bare = runSchemeProbe(display, [2, CALLS]);

// host_bench: the plain synced write of 200 x 2 MiB (one file, one fsync, one rename).
const hostBench = runHostBench("BM_PlainFileWrite");

const status = (pid, key) =>
  Number(
    readFileSync(`/proc/${pid}/status`, "utf8").match(
      new RegExp(`^${key}:\\s+(\\d+) kB`, "m"),
    )?.[1] ?? 0,
  ) * 1024;
const command = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

// The project: 200 pages, each with a background PNG of random pixels of about 2 MiB.
const scratch = mkdtempSync(path.join(tmpdir(), "brindlework-bulk-bench-"));
const album = path.join(scratch, "album.tvk");
// Pages without a template show their background picture on the stage.
const albumProject = projectWithBackgrounds(PAGES);
for (const page of albumProject.pages) delete page.template;
writeProjectFile(
  album,
  albumProject,
  Array.from({ length: PAGES }, (_, i) => ({
    path: `pages/page-${i + 1}/background.png`,
    bytes: noisePng(836, 836),
  })),
);

// The same file written whole the plain way: write, fsync, rename over the destination, fsync of the
// folder; the median of three.
function plainSyncedWriteMs() {
  const bytes = readFileSync(album);
  const destination = path.join(scratch, "plain.tvk");
  const times = [];
  for (let i = 0; i < 3; i++) {
    const t = process.hrtime.bigint();
    const temp = destination + ".part";
    const fd = openSync(temp, "w");
    for (let done = 0; done < bytes.length;)
      done += writeSync(fd, bytes, done, bytes.length - done);
    fsyncSync(fd);
    closeSync(fd);
    renameSync(temp, destination);
    const folder = openSync(scratch, "r");
    fsyncSync(folder);
    closeSync(folder);
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  rmSync(destination);
  return median(times);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2
    ? sorted[middle]
    : (sorted[middle - 1] + sorted[middle]) / 2;
}

// `cat` from the page cache: read once to warm it, then the best of three.
function catMs() {
  spawnSync("cat", [album], { stdio: ["ignore", "ignore", "ignore"] });
  let best = Infinity;
  for (let i = 0; i < 3; i++) {
    const t = process.hrtime.bigint();
    spawnSync("cat", [album], { stdio: ["ignore", "ignore", "ignore"] });
    best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e6);
  }
  return best;
}

// The open as the editor runs it, timed in the page: ready when page 1's layout is on the stage (its
// picture element in place), drawn when that picture is decoded, checked when the open completes.
const OPEN = `
    for (let waited = 0; !window.__brindleworkEditor && waited < 60000; waited += 100) await new Promise((r) => setTimeout(r, 100));
    ${EDITOR_CONTEXT}
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    const t = performance.now();
    const opening = editor.openProject(arguments[0]);
    let failed = null;
    opening.catch((error) => (failed = error));
    let image = null;
    while (!image) {
      if (failed) throw failed;
      const state = editor.getState();
      const url = state.project.pages.length === ${PAGES} ? state.assets.pages.get("page-1")?.background?.previewUrl : undefined;
      image = url ? [...document.querySelectorAll(".tvk-stage img")].find((element) => element.getAttribute("src") === url) : null;
      if (!image) await frame();
    }
    const ready = performance.now() - t;
    await image.decode();
    const drawn = performance.now() - t;
    await opening;
    const checked = performance.now() - t;
    if (editor.getState().assets.pages.size !== ${PAGES}) throw "opened " + editor.getState().assets.pages.size + " pages";
    return { ready, drawn, checked };`;

// Visits a page and waits until its picture is decoded on the stage.
const VISIT = `
    ${EDITOR_CONTEXT}
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    editor.selectPage(arguments[0]);
    const url = editor.getState().assets.pages.get(arguments[0]).background.previewUrl;
    let image = null;
    while (!image) {
      image = [...document.querySelectorAll(".tvk-stage img")].find((element) => element.getAttribute("src") === url);
      if (!image) await frame();
    }
    await image.decode();`;

const albumSize = statSync(album).size;

// One launch of the editor: the open, five pages visited, the peaks, then the two saves.
async function oneRun(first) {
  const session = await launch();
  await session.setScriptTimeout(15 * 60 * 1000);
  try {
    const catBefore = catMs();

    // Each process's resident size before the project is opened: what WebKit and the page take anyway.
    const program = descendantPids(session.driver.pid).find(
      (pid) => command(pid) === "brindlework",
    );
    const processes = [program, ...descendantPids(program)].filter((pid) =>
      /^(brindlework|WebKitWebProces|WebKitNetworkPr)/.test(command(pid)),
    );
    const before = Object.fromEntries(
      processes.map((pid) => [command(pid), status(pid, "VmRSS")]),
    );

    const open = await session.evaluate(OPEN, album);
    const catAfter = catMs();
    // The host's share of it: the listing (directory, "project.json", the checks at open) as one call,
    // then the check of every entry's data, each awaited; the pictures let go of again.
    const hostOpen = await session.evaluate(
      `const invoke = window.__brindlework.invoke;
    let t = performance.now();
    const opened = await invoke("open_project_file", { path: arguments[0] });
    const listing = performance.now() - t;
    await invoke("check_project_archive", { archive: opened.archive });
    const checked = performance.now() - t;
    await invoke("release_pictures", { pictures: opened.entries.map((entry) => entry.picture) });
    return { listing, checked };`,
      album,
    );
    const cat = Math.min(catBefore, catAfter);
    // What the web process holds as the pages are visited: its resident size, and the pictures in the
    // document with the bytes their decoded pixels take.
    const webProcess = processes.find((pid) =>
      command(pid).startsWith("WebKitWebProces"),
    );
    const HELD = `const images = [...document.images].filter((image) => image.complete && image.naturalWidth > 0);
      return { images: images.length, decodedMB: images.reduce((sum, image) => sum + image.naturalWidth * image.naturalHeight * 4, 0) / 1e6 };`;
    const webHeld = [
      {
        after: "open",
        rssMB: status(webProcess, "VmRSS") / 1e6,
        ...(await session.evaluate(HELD)),
      },
    ];
    for (let page = 2; page <= 6; page++) {
      await session.evaluate(VISIT, `page-${page}`);
      webHeld.push({
        after: `page-${page}`,
        rssMB: status(webProcess, "VmRSS") / 1e6,
        ...(await session.evaluate(HELD)),
      });
    }
    load.push(loadavg()[0]);

    // Peak resident memory of the program and its WebKit helpers, the project open and five pages
    // visited; and how far each peak lies above where the process stood before the open.
    const peaks = Object.fromEntries(
      processes.map((pid) => [command(pid), status(pid, "VmHWM")]),
    );
    const peakTotal = Object.values(peaks).reduce(
      (sum, value) => sum + value,
      0,
    );
    const beforeTotal = Object.values(before).reduce(
      (sum, value) => sum + value,
      0,
    );

    const transfer = !first
      ? null
      : await session.evaluate(
          `${FRAME_SOURCE}
    const [calls] = arguments;
    const size = 2 * 1024 * 1024;
    const invoke = window.__brindlework.invoke;
    const rate = (bytes, ms) => (bytes / 1e6) / (ms / 1000);
    const held = await invoke("hold_project_picture", frame({ entries: [{ path: "a.png", length: size }] }, size));
    let t = performance.now();
    for (let i = 0; i < calls; i++) {
      const reply = await invoke("read_project_picture", { picture: held.picture });
      if (reply.byteLength !== size) throw "short reply";
    }
    const download = rate(calls * size, performance.now() - t);
    await invoke("release_pictures", { pictures: [held.picture] });
    // No session is open: the host takes the whole body and parses the frame, then refuses it.
    const body = frame({ session: 1e9, entries: [{ path: "a.png", length: size }] }, size);
    t = performance.now();
    for (let i = 0; i < calls; i++) {
      try { await invoke("append_archive_entry", body); } catch (_) {}
    }
    const upload = rate(calls * body.length, performance.now() - t);
    return { download, upload, bulk: window.__brindlework.bulk };`,
          CALLS,
        );

    const plainBefore = plainSyncedWriteMs();
    // A change on one page: a picture placed on page 1 (made in the page and handed to the host when
    // made), then the editor's save, which copies the other 200 entries as they are stored.
    const oneChangeMs = await session.evaluate(
      `${EDITOR_CONTEXT}
    editor.selectPage("page-1");
    const canvas = document.createElement("canvas");
    canvas.width = 64;
    canvas.height = 64;
    canvas.getContext("2d").fillRect(8, 8, 32, 32);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
    await editor.addImageFile(new File([blob], "mark.png", { type: "image/png" }));
    const placed = () => [...editor.getState().assets.pages.get("page-1").images.values()][0];
    while (!placed()?.picture.host) await new Promise((resolve) => setTimeout(resolve, 20));
    const t = performance.now();
    const written = await editor.saveProject(new Map());
    if (!written) throw "not saved";
    return performance.now() - t;`,
    );

    // The host's share of that save: the same entries saved again by the host's call alone.
    const hostOneChangeMs = await session.evaluate(
      `${EDITOR_CONTEXT}
      const [album] = arguments;
      const { project, assets } = editor.getState();
      const entries = [];
      for (const page of assets.pages.values()) {
        for (const file of [page.background, ...page.images.values()]) {
          if (file) entries.push({ path: file.path, picture: file.picture.host.picture });
        }
      }
      const t = performance.now();
      await window.__brindlework.invoke("save_project_file", { path: album, project, entries });
      return performance.now() - t;`,
      album,
    );

    const plainBetween = plainSyncedWriteMs();
    // Every picture new: each page's picture handed to the host as new bytes (outside the timed part),
    // then the same save with every entry written from what the host holds.
    const allNewMs = await session.evaluate(
      `${FRAME_SOURCE}${EDITOR_CONTEXT}
    const [album] = arguments;
    const invoke = window.__brindlework.invoke;
    const { project, assets } = editor.getState();
    const entries = [];
    for (const [pageId, page] of assets.pages) {
      for (const file of [page.background, ...page.images.values()]) {
        if (!file) continue;
        const bytes = await file.bytes();
        const head = new TextEncoder().encode(JSON.stringify({ entries: [{ path: file.path, length: bytes.length }] }));
        const body = new Uint8Array(8 + head.length + bytes.length);
        body.set([0x54, 0x56, 0x4b, 0x31]);
        new DataView(body.buffer).setUint32(4, head.length, true);
        body.set(head, 8);
        body.set(bytes, 8 + head.length);
        const held = await invoke("hold_project_picture", body);
        entries.push({ path: file.path, picture: held.picture });
      }
    }
    const t = performance.now();
    await invoke("save_project_file", { path: album, project, entries });
    const ms = performance.now() - t;
    await invoke("release_pictures", { pictures: entries.map((entry) => entry.picture) });
    return ms;`,
      album,
    );
    load.push(loadavg()[0]);
    return {
      transfer,
      cat,
      ready: open.ready,
      listing: hostOpen.listing,
      drawn: open.drawn,
      drawnAfterReady: open.drawn - open.ready,
      checked: open.checked,
      hostChecked: hostOpen.checked,
      plainBefore,
      plainBetween,
      oneChangeMs,
      hostOneChangeMs,
      allNewMs,
      peaks,
      before,
      peakTotal,
      beforeTotal,
      webHeld,
    };
  } finally {
    await session.close();
  }
}

const runs = [];
try {
  for (let run = 0; run < RUNS; run++) runs.push(await oneRun(run === 0));
} finally {
  rmSync(scratch, { recursive: true, force: true });
}

const { transfer } = runs[0];
const each = (pick) => runs.map(pick);
const med = (pick) => median(each(pick));
const list = (pick) =>
  each(pick)
    .map((value) => value.toFixed(2))
    .join(", ");
// A figure: its median over the runs, and every run's value.
const figure = (pick) => `${med(pick).toFixed(2)}  (runs: ${list(pick)})`;
const names = Object.keys(runs[0].peaks);
const report = {
  "load average (1 min) at start and after each run's open and saves": load
    .map((value) => value.toFixed(1))
    .join(", "),
  runs: String(RUNS),
  "2 MiB raw replies, bridge MB/s": transfer.download,
  "2 MiB raw replies, bare scheme MB/s": bare.download[0],
  "  bridge / bare scheme": transfer.download / bare.download[0],
  "2 MiB raw bodies, bridge MB/s": transfer.upload,
  "2 MiB raw bodies, bare scheme MB/s": bare.upload[0],
  "  bridge / bare scheme ": transfer.upload / bare.upload[0],
  "project size MB": albumSize / 1e6,
  "cat of the same file ms": figure((r) => r.cat),
  "open: ready with page 1's layout ms": figure((r) => r.ready),
  "  ready / cat": figure((r) => r.ready / r.cat),
  "  of which the host's listing call ms": figure((r) => r.listing),
  "open: page 1's picture drawn ms": figure((r) => r.drawn),
  "  drawn - ready ms": figure((r) => r.drawnAfterReady),
  "open: every entry checked ms": figure((r) => r.checked),
  "  checked / cat": figure((r) => r.checked / r.cat),
  "  the host's listing and check alone ms": figure((r) => r.hostChecked),
  "plain synced write before the first save ms": figure((r) => r.plainBefore),
  "save after a change on one page ms": figure((r) => r.oneChangeMs),
  "  one change / plain write": figure((r) => r.oneChangeMs / r.plainBefore),
  "  the same save by the host's call alone ms": figure(
    (r) => r.hostOneChangeMs,
  ),
  "plain synced write between the saves ms": figure((r) => r.plainBetween),
  "save with every picture new ms": figure((r) => r.allNewMs),
  "  every picture new / plain write": figure(
    (r) => r.allNewMs / r.plainBetween,
  ),
  "host_bench plain synced write ms": hostBench.BM_PlainFileWrite,
  ...Object.fromEntries(
    names.map((name) => [
      `VmHWM ${name} MB (before the open)`,
      `${figure((r) => r.peaks[name] / 1e6)}; before ${list((r) => r.before[name] / 1e6)}`,
    ]),
  ),
  "VmHWM total MB": figure((r) => r.peakTotal / 1e6),
  "VmRSS total before the open MB": figure((r) => r.beforeTotal / 1e6),
  "  peak total / project size": figure((r) => r.peakTotal / albumSize),
  "  (peak total - before) / project size": figure(
    (r) => (r.peakTotal - r.beforeTotal) / albumSize,
  ),
  "  largest (peak - before) / project size": Math.max(
    ...each((r) => (r.peakTotal - r.beforeTotal) / albumSize),
  ),
  "descriptor transfer in use": String(transfer.bulk),
};
report["web process after the open and each visit (first run)"] =
  runs[0].webHeld
    .map(
      (step) =>
        `${step.after}: ${step.rssMB.toFixed(0)} MB resident, ${step.images} pictures shown, ${step.decodedMB.toFixed(1)} MB decoded`,
    )
    .join("; ");
for (const [key, value] of Object.entries(report)) {
  console.log(
    `${key.padEnd(42)} ${typeof value === "number" ? value.toFixed(2) : value}`,
  );
}
