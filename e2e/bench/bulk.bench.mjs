// Bulk bytes between host and page, each figure beside its baseline measured in the same run:
//   - 100 raw replies and 100 raw bodies of 2 MiB through the bridge, beside the bare WebKitGTK
//     custom scheme doing the same calls (build/host/scheme_echo_probe 2 100);
//   - opening a project of 200 pictures of 2 MiB through the editor's own open (every entry read,
//     each picture made into the store's blob and preview URL), beside `cat` of the same file from
//     the page cache, and beside the same open by a copy of the program without the extension;
//   - saving it again through the editor, beside host_bench's plain synced write of the same bytes;
//   - the peak resident memory (VmHWM) of the program, its web process and its network process with
//     that project open, beside the project's size, in total and above what the three processes held
//     before the open (WebKit's own share, a few hundred megabytes, is there without any project).
//   - where the time of opening and saving goes: the host alone (host_bench), every entry's reply
//     alone, the appends alone, and every picture read back from its blob.
//   node e2e/bench/bulk.bench.mjs
// Needs the program, the probe and host_bench built.
import { spawnSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { FRAME_SOURCE, runHostBench, runSchemeProbe } from "../lib/benchProbes.mjs";
import { EDITOR_CONTEXT, descendantPids, ensureDisplay, launch, programPath } from "../lib/harness.mjs";
import { projectWithBackgrounds, writeProjectFile } from "../lib/projectFile.mjs";
import { randomFillSync } from "node:crypto";

const MiB = 1024 * 1024;
const CALLS = 100;
const PAGES = 200;
const display = await ensureDisplay();

// Bare scheme, same call size and count.
const bare = runSchemeProbe(display, [2, CALLS]);

// host_bench: the plain synced write of 200 x 2 MiB (one file, one fsync, one rename), and the host's
// own share of saving and opening the same project (write-session and read commands, no transport).
const hostBench = runHostBench("BM_PlainFileWrite|BM_SaveProject|BM_OpenProject");
const plainWriteMs = hostBench.BM_PlainFileWrite;

const status = (pid, key) => Number(readFileSync(`/proc/${pid}/status`, "utf8").match(new RegExp(`^${key}:\\s+(\\d+) kB`, "m"))?.[1] ?? 0) * 1024;
const command = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

// The project, and a copy of the program without the extension beside it (the scheme carries
// everything then), for opening the same project the old way in the same run.
const scratch = mkdtempSync(path.join(tmpdir(), "brindlework-bulk-bench-"));
const album = path.join(scratch, "album.tvk");
writeProjectFile(
  album,
  projectWithBackgrounds(PAGES),
  Array.from({ length: PAGES }, (_, i) => {
    const bytes = Buffer.alloc(2 * MiB);
    randomFillSync(bytes);
    return { path: `pages/page-${i + 1}/background.png`, bytes };
  }),
);
const schemeOnly = path.join(scratch, "brindlework");
copyFileSync(programPath, schemeOnly);
symlinkSync(path.join(path.dirname(programPath), "resources"), path.join(scratch, "resources"));

// A loaded machine may start the editor a while after the page: its context is awaited first.
const OPEN = `
    for (let waited = 0; !window.__brindleworkEditor && waited < 60000; waited += 100) await new Promise((r) => setTimeout(r, 100));
    ${EDITOR_CONTEXT}
    const t = performance.now();
    await editor.openProject(arguments[0]);
    const ms = performance.now() - t;
    const pages = editor.getState().assets.pages.size;
    if (pages !== ${PAGES}) throw "opened " + pages + " pages";
    return ms;`;

let schemeOpenMs;
{
  const old = await launch({ program: schemeOnly });
  await old.setScriptTimeout(15 * 60 * 1000);
  try {
    schemeOpenMs = await old.evaluate(OPEN, album);
  } finally {
    await old.close();
  }
}

const session = await launch();
await session.setScriptTimeout(15 * 60 * 1000);
try {
  const albumSize = statSync(album).size;

  // `cat` from the page cache: read once to warm it, then the best of three.
  spawnSync("cat", [album], { stdio: ["ignore", "ignore", "ignore"] });
  let catMs = Infinity;
  for (let i = 0; i < 3; i++) {
    const t = process.hrtime.bigint();
    spawnSync("cat", [album], { stdio: ["ignore", "ignore", "ignore"] });
    catMs = Math.min(catMs, Number(process.hrtime.bigint() - t) / 1e6);
  }

  // Each process's resident size before the project is opened: what WebKit and the page take anyway.
  const program = descendantPids(session.driver.pid).find((pid) => command(pid) === "brindlework");
  const processes = [program, ...descendantPids(program)].filter((pid) => /^(brindlework|WebKitWebProces|WebKitNetworkPr)/.test(command(pid)));
  const before = Object.fromEntries(processes.map((pid) => [command(pid), status(pid, "VmRSS")]));

  const openMs = await session.evaluate(OPEN, album);

  // Peak resident memory of the program and its WebKit helpers, the project open; and how far each
  // peak lies above where the process stood before the open.
  const peaks = Object.fromEntries(processes.map((pid) => [command(pid), status(pid, "VmHWM")]));
  const peakTotal = Object.values(peaks).reduce((sum, value) => sum + value, 0);
  const beforeTotal = Object.values(before).reduce((sum, value) => sum + value, 0);

  const transfer = await session.evaluate(
    `${FRAME_SOURCE}
    const [dir, calls] = arguments;
    const size = 2 * 1024 * 1024;
    const invoke = window.__brindlework.invoke;
    const rate = (bytes, ms) => (bytes / 1e6) / (ms / 1000);
    const project = { format: "tavrinok-studio", version: 3, requiredPacks: [], editor: {},
                      pages: [{ id: "page-1", canvas: { width: 10, height: 10 }, layers: [] }] };
    const name = "pages/page-1/background.png";
    const one = dir + "/one.tvk";
    const id = await invoke("begin_project_write", { path: one, project });
    await invoke("append_archive_entry", frame({ session: id, entries: [{ path: name, length: size }] }, size));
    await invoke("finish_archive_write", { session: id });
    let t = performance.now();
    for (let i = 0; i < calls; i++) {
      const reply = await invoke("read_project_entry", { path: one, name });
      if (reply.byteLength !== size) throw "short reply";
    }
    const download = rate(calls * size, performance.now() - t);
    // No session is open: the host takes the whole body and parses the frame, then refuses it.
    const body = frame({ session: 1e9, entries: [{ path: name, length: size }] }, size);
    t = performance.now();
    for (let i = 0; i < calls; i++) {
      try { await invoke("append_archive_entry", body); } catch (_) {}
    }
    const upload = rate(calls * body.length, performance.now() - t);
    return { download, upload, bulk: window.__brindlework.bulk };`,
    session.folders.root,
    CALLS,
  );


  const saveMs = await session.evaluate(
    `${EDITOR_CONTEXT}
    const t = performance.now();
    const written = await editor.saveProject(new Map());
    if (!written) throw "not saved";
    return performance.now() - t;`,
  );

  // Where the time goes: the same open and save taken apart in the same page. The host alone is
  // host_bench's; the replies alone are every entry read as bytes that are kept nowhere; the appends
  // alone send one frame of the same size 200 times; the blob reads are every picture's bytes read
  // back from the store, as saving does.
  const phases = await session.evaluate(
    `${EDITOR_CONTEXT}${FRAME_SOURCE}
    const [album, dir] = arguments;
    const invoke = window.__brindlework.invoke;
    const listing = await invoke("read_project_file", { path: album });
    let t = performance.now();
    for (const entry of listing.entries) await invoke("read_project_entry", { path: album, name: entry.path });
    const replies = performance.now() - t;
    const files = [...editor.getState().assets.pages.values()].map((page) => page.background);
    t = performance.now();
    for (const file of files) await file.bytes();
    const blobReads = performance.now() - t;
    const project = { format: "tavrinok-studio", version: 3, requiredPacks: [], editor: {},
                      pages: [{ id: "page-1", canvas: { width: 10, height: 10 }, layers: [] }] };
    t = performance.now();
    const id = await invoke("begin_project_write", { path: dir + "/phases.tvk", project });
    for (let i = 0; i < files.length; i++) {
      await invoke("append_archive_entry", frame({ session: id, entries: [{ path: "pages/" + i + ".png", length: 2 * 1024 * 1024 }] }, 2 * 1024 * 1024));
    }
    await invoke("finish_archive_write", { session: id });
    const appends = performance.now() - t;
    return { replies, blobReads, appends };`,
    album,
    session.folders.root,
  );

  const report = {
    "2 MiB raw replies, bridge MB/s": transfer.download,
    "2 MiB raw replies, bare scheme MB/s": bare.download[0],
    "  bridge / bare scheme": transfer.download / bare.download[0],
    "2 MiB raw bodies, bridge MB/s": transfer.upload,
    "2 MiB raw bodies, bare scheme MB/s": bare.upload[0],
    "  bridge / bare scheme ": transfer.upload / bare.upload[0],
    "open 200 x 2 MiB, editor ms": openMs,
    "cat of the same file ms": catMs,
    "  open / cat": openMs / catMs,
    "  open: host alone (host_bench) ms": hostBench.BM_OpenProject,
    "  open: replies alone (host+transport) ms": phases.replies,
    "  open: the rest (blobs, store) ms": openMs - phases.replies,
    "open, scheme only (no extension) ms": schemeOpenMs,
    "  open scheme only / cat": schemeOpenMs / catMs,
    "save 200 x 2 MiB, editor ms": saveMs,
    "  save: host alone (host_bench) ms": hostBench.BM_SaveProject,
    "  save: appends, bytes in hand ms": phases.appends,
    "  save: pictures read from blobs ms": phases.blobReads,
    "host_bench plain synced write ms": plainWriteMs,
    "  save / plain write": saveMs / plainWriteMs,
    ...Object.fromEntries(Object.entries(peaks).map(([name, bytes]) => [`VmHWM ${name} MB (before open ${(before[name] / 1e6).toFixed(0)})`, bytes / 1e6])),
    "VmHWM total MB": peakTotal / 1e6,
    "VmRSS total before the open MB": beforeTotal / 1e6,
    "project size MB": albumSize / 1e6,
    "  peak total / project size": peakTotal / albumSize,
    "  (peak total - before) / project size": (peakTotal - beforeTotal) / albumSize,
    "descriptor transfer in use": String(transfer.bulk),
  };
  for (const [key, value] of Object.entries(report)) {
    console.log(`${key.padEnd(38)} ${typeof value === "number" ? value.toFixed(2) : value}`);
  }
} finally {
  await session.close();
  rmSync(scratch, { recursive: true, force: true });
}
