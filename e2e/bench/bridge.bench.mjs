// Bulk transfer through the command bridge in the real web view, beside the bare WebKitGTK
// custom-scheme rate measured in the same run (host/bench/webview/scheme_echo_probe).
//   node e2e/bench/bridge.bench.mjs [mebibytes=64]
// Needs the program and the probe built (build/host/brindlework, build/host/scheme_echo_probe).
import { FRAME_SOURCE, runSchemeProbe } from "../lib/benchProbes.mjs";
import { ensureDisplay, launch } from "../lib/harness.mjs";

const mebibytes = Number(process.argv[2] ?? 64);
const median = (values) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const bare = runSchemeProbe(await ensureDisplay(), [mebibytes]);

const session = await launch();
await session.setScriptTimeout(15 * 60 * 1000);
try {
  const bridge = await session.evaluate(
    `${FRAME_SOURCE}
    const size = arguments[0] * 1024 * 1024;
    const rate = (bytes, ms) => (bytes / 1e6) / (ms / 1000);
    const invoke = window.__brindlework.invoke;
    const dir = arguments[1];
    const project = { format: "tavrinok-studio", version: 3, requiredPacks: [], editor: {},
                      pages: [{ id: "page-1", canvas: { width: 10, height: 10 }, layers: [] }] };
    const name = "pages/page-1/background.png";

    // A project holding one entry of the full size, for the raw reply direction.
    const big = dir + "/big.tvk";
    const id = await invoke("begin_project_write", { path: big, project });
    await invoke("append_archive_entry", frame({ session: id, entries: [{ path: name, length: size }] }, size));
    await invoke("finish_archive_write", { session: id });

    const result = { upload: [], download: [] };
    for (let round = 0; round < 3; round++) {
      // No session is open: the host takes the whole body and parses the frame, then refuses it.
      const body = frame({ session: 1e9, entries: [{ path: name, length: size }] }, size);
      let t = performance.now();
      try { await invoke("append_archive_entry", body); } catch (_) {}
      result.upload.push(rate(body.length, performance.now() - t));
      t = performance.now();
      const reply = await invoke("read_project_entry", { path: big, name });
      if (reply.byteLength !== size) throw "short reply: " + reply.byteLength;
      result.download.push(rate(size, performance.now() - t));
    }

    // Save and reopen 200 pages with a 2 MB picture each, one call at a time as the editor does.
    const pages = [];
    for (let i = 1; i <= 200; i++) pages.push({ id: "page-" + i, canvas: { width: 10, height: 10 }, layers: [] });
    const album = dir + "/album.tvk";
    const picture = 2 * 1000 * 1000;
    let t = performance.now();
    const sessionId = await invoke("begin_project_write", { path: album, project: { ...project, pages } });
    for (let i = 1; i <= 200; i++) {
      await invoke("append_archive_entry", frame({ session: sessionId, entries: [{ path: "pages/page-" + i + "/background.png", length: picture }] }, picture));
    }
    await invoke("finish_archive_write", { session: sessionId });
    result.save = rate(200 * picture, performance.now() - t);
    t = performance.now();
    const listing = await invoke("read_project_file", { path: album });
    for (const entry of listing.entries) await invoke("read_project_entry", { path: album, name: entry.path });
    result.reopen = rate(200 * picture, performance.now() - t);
    return result;`,
    mebibytes,
    session.folders.root,
  );
  const report = {
    mebibytes,
    "bare scheme upload MB/s": median(bare.upload),
    "bare scheme download MB/s": median(bare.download),
    "bridge upload MB/s": median(bridge.upload),
    "bridge download MB/s": median(bridge.download),
    "bridge/bare upload": median(bridge.upload) / median(bare.upload),
    "bridge/bare download": median(bridge.download) / median(bare.download),
    "save 200 x 2 MB MB/s": bridge.save,
    "reopen 200 x 2 MB MB/s": bridge.reopen,
    "save/bare upload": bridge.save / median(bare.upload),
    "reopen/bare download": bridge.reopen / median(bare.download),
  };
  for (const [key, value] of Object.entries(report))
    console.log(
      `${key.padEnd(28)} ${typeof value === "number" ? value.toFixed(2) : value}`,
    );
} finally {
  await session.close();
}
