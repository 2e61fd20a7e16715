// Bulk bytes between host and page, each figure beside its baseline measured in the same run:
//   - 100 raw replies and 100 raw bodies of 2 MiB through the bridge, beside the bare WebKitGTK
//     custom scheme doing the same calls (build/host/scheme_echo_probe 2 100);
//   - opening a project of 200 pictures of 2 MiB through the editor's own open (every entry read,
//     each picture made into the store's blob and preview URL), beside `cat` of the same file from
//     the page cache;
//   - saving it again through the editor, beside host_bench's plain synced write of the same bytes;
//   - the peak resident memory (VmHWM) of the program, its web process and its network process with
//     that project open, beside the project's size, in total and above what the three processes held
//     before the open (WebKit's own share, a few hundred megabytes, is there without any project).
//   node e2e/bench/bulk.bench.mjs
// Needs the program, the probe and host_bench built.
import { execFileSync, spawnSync } from "node:child_process";
import { readFileSync, readdirSync, statSync } from "node:fs";
import path from "node:path";

import { EDITOR_CONTEXT, ensureDisplay, launch, repoRoot } from "../lib/harness.mjs";
import { projectWithBackgrounds, writeProjectFile } from "../lib/projectFile.mjs";
import { randomFillSync } from "node:crypto";

const MiB = 1024 * 1024;
const CALLS = 100;
const PAGES = 200;
const build = path.join(repoRoot, "build", "host");
const display = await ensureDisplay();

// Bare scheme, same call size and count.
const probe = execFileSync(path.join(build, "scheme_echo_probe"), ["2", String(CALLS)], { env: { ...process.env, DISPLAY: display } });
const bare = JSON.parse(probe.toString().trim().replace(/^result:/, ""));

// host_bench's plain synced write of 200 x 2 MiB (one file, one fsync, one rename).
const benchJson = execFileSync(path.join(build, "host_bench"), ["--benchmark_filter=BM_PlainFileWrite", "--benchmark_format=json"], {
  maxBuffer: 16 * MiB,
});
const plainWrite = JSON.parse(benchJson.toString()).benchmarks.find((b) => b.name.startsWith("BM_PlainFileWrite"));
const plainWriteMs = plainWrite.real_time * (plainWrite.time_unit === "ms" ? 1 : plainWrite.time_unit === "us" ? 1e-3 : 1e-6);

function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${entry}/stat`, "utf8").replace(/^.*\) /, "").split(" ")[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const pending = [pid];
  while (pending.length) {
    const next = pending.pop();
    for (const child of children.get(next) ?? []) {
      found.push(child);
      pending.push(child);
    }
  }
  return found;
}

const status = (pid, key) => Number(readFileSync(`/proc/${pid}/status`, "utf8").match(new RegExp(`^${key}:\\s+(\\d+) kB`, "m"))?.[1] ?? 0) * 1024;
const command = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

const session = await launch({
  setup: (folders) => {
    const entries = Array.from({ length: PAGES }, (_, i) => {
      const bytes = Buffer.alloc(2 * MiB);
      randomFillSync(bytes);
      return { path: `pages/page-${i + 1}/background.png`, bytes };
    });
    writeProjectFile(path.join(folders.root, "album.tvk"), projectWithBackgrounds(PAGES), entries);
  },
});
await session.setScriptTimeout(15 * 60 * 1000);
try {
  const album = path.join(session.folders.root, "album.tvk");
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
  const program = descendants(session.driver.pid).find((pid) => command(pid) === "brindlework");
  const processes = [program, ...descendants(program)].filter((pid) => /^(brindlework|WebKitWebProces|WebKitNetworkPr)/.test(command(pid)));
  const before = Object.fromEntries(processes.map((pid) => [command(pid), status(pid, "VmRSS")]));

  const openMs = await session.evaluate(
    `${EDITOR_CONTEXT}
    const t = performance.now();
    await editor.openProject(arguments[0]);
    const ms = performance.now() - t;
    const pages = editor.getState().assets.pages.size;
    if (pages !== ${PAGES}) throw "opened " + pages + " pages";
    return ms;`,
    album,
  );

  // Peak resident memory of the program and its WebKit helpers, the project open; and how far each
  // peak lies above where the process stood before the open.
  const peaks = Object.fromEntries(processes.map((pid) => [command(pid), status(pid, "VmHWM")]));
  const peakTotal = Object.values(peaks).reduce((sum, value) => sum + value, 0);
  const beforeTotal = Object.values(before).reduce((sum, value) => sum + value, 0);

  const transfer = await session.evaluate(
    `
    const [dir, calls] = arguments;
    const size = 2 * 1024 * 1024;
    const invoke = window.__brindlework.invoke;
    const frame = (header, payloadSize) => {
      const head = new TextEncoder().encode(JSON.stringify(header));
      const bytes = new Uint8Array(8 + head.length + payloadSize);
      bytes.set([0x54, 0x56, 0x4b, 0x31]);
      new DataView(bytes.buffer).setUint32(4, head.length, true);
      bytes.set(head, 8);
      for (let i = 8 + head.length; i < bytes.length; i += 4096) bytes[i] = i & 255;
      return bytes;
    };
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
    "save 200 x 2 MiB, editor ms": saveMs,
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
}
