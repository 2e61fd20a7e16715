// Cold start: from the program's start to the editor's stage on screen, against a bare WebKitGTK
// window that loads a trivial page over a custom scheme (host/bench/webview/cold_start_probe.cpp),
// in alternating rounds of the same run. Run by hand after a build with -DBRINDLEWORK_BENCH=ON:
//   BRINDLEWORK_BINARY=... node e2e/bench/cold-start.bench.mjs
//
// Both figures are read the same way: the start is the process's start time in /proc, the end the
// page's first contentful paint on the page's clock (the editor draws its whole first screen, stage
// included, in its first commit). The editor runs as a first start, with fresh config and data
// folders, under the WebDriver that every end-to-end test uses; the probe gets fresh folders too.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import {
  descendantPids,
  ensureDisplay,
  launch,
  programPath,
} from "../lib/harness.mjs";

const ROUNDS = Number(process.env.COLD_START_ROUNDS ?? 9);
const probePath =
  process.env.COLD_START_PROBE ??
  path.join(path.dirname(programPath), "cold_start_probe");
if (!existsSync(probePath))
  throw new Error(
    `build the probe first (-DBRINDLEWORK_BENCH=ON): ${probePath} is missing`,
  );

// The moment of boot on the epoch clock, from the uptime read beside the wall clock.
function bootEpochMs() {
  const uptime = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  return Date.now() - uptime * 1000;
}
const TICKS_PER_SECOND = 100;
/** A running process's start on the epoch clock, in milliseconds. */
function processStartMs(pid, boot) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8")
    .replace(/^.*\) /, "")
    .split(" ");
  // starttime is the 22nd field of stat; the name and state are fields 2 and 3.
  return boot + (Number(fields[19]) / TICKS_PER_SECOND) * 1000;
}

async function probeRound(boot) {
  const shown = await ensureDisplay();
  const root = mkdtempSync(path.join(tmpdir(), "brindlework-probe-"));
  try {
    // Its own process group, so that its web and network processes end with it.
    const child = spawn(probePath, [], {
      detached: true,
      stdio: ["ignore", "pipe", "pipe"],
      env: {
        ...process.env,
        DISPLAY: shown,
        HOME: root,
        XDG_CONFIG_HOME: path.join(root, "config"),
        XDG_DATA_HOME: path.join(root, "data"),
        XDG_CACHE_HOME: path.join(root, "cache"),
        NO_AT_BRIDGE: "1",
        GDK_BACKEND: "x11",
      },
    });
    const started = processStartMs(child.pid, boot);
    let out = "";
    child.stdout.on("data", (chunk) => (out += chunk));
    const code = await new Promise((resolve) => child.on("exit", resolve));
    try {
      process.kill(-child.pid, "SIGTERM");
    } catch {
      // the group has ended already
    }
    const line = out.split("\n").find((l) => l.startsWith("shown:"));
    if (code !== 0 || !line)
      throw new Error(`the probe ended with ${code}: ${out}`);
    return Number(line.slice("shown:".length)) - started;
  } finally {
    // The probe's web process may still be writing its caches as it goes.
    rmSync(root, {
      recursive: true,
      force: true,
      maxRetries: 10,
      retryDelay: 100,
    });
  }
}

async function editorRound(boot) {
  const session = await launch({ firstStart: true });
  try {
    const pid = descendantPids(session.driver.pid).find((candidate) => {
      try {
        return (
          readFileSync(`/proc/${candidate}/comm`, "utf8").trim() ===
          path.basename(programPath).slice(0, 15)
        );
      } catch {
        return false;
      }
    });
    if (pid === undefined)
      throw new Error("the program's process was not found");
    const started = processStartMs(pid, boot);
    const paint = await session.waitFor(
      `const entry = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint");
      return !!document.querySelector(".tvk-viewport .tvk-stage") && entry && performance.timeOrigin + entry.startTime;`,
    );
    // Where the page's part of it went, on the page's clock: the page's arrival, the entry's modules
    // evaluated, the first render done (the entry marks both), and the first paint.
    const [arrived, evaluated, rendered, origin] = await session.evaluate(
      `const navigation = performance.getEntriesByType("navigation")[0];
      const mark = (name) => performance.getEntriesByName(name, "mark")[0]?.startTime ?? null;
      return [navigation.responseEnd, mark("brindlework:modules-evaluated"), mark("brindlework:first-render"), performance.timeOrigin];`,
    );
    const painted = paint - origin;
    phases.push(
      evaluated === null || rendered === null
        ? null
        : {
            script: evaluated - arrived,
            render: rendered - evaluated,
            paint: painted - rendered,
          },
    );
    return paint - started;
  } finally {
    await session.close();
  }
}

const probe = [];
const editor = [];
const phases = [];
const boot = bootEpochMs();
// One start of each first, unmeasured, so that both find the libraries in the page cache.
await probeRound(boot);
await editorRound(boot);
phases.length = 0;
for (let round = 0; round < ROUNDS; round++) {
  probe.push(await probeRound(boot));
  editor.push(await editorRound(boot));
}
const median = (times) =>
  [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
const list = (times) => times.map((t) => t.toFixed(0)).join(", ");
console.log(
  `cold start to the first screen shown (${ROUNDS} alternating rounds, ms)`,
);
console.log(
  `  bare web view window (probe): median ${median(probe).toFixed(0)} ms (${list(probe)})`,
);
console.log(
  `  editor, stage shown:          median ${median(editor).toFixed(0)} ms (${list(editor)})`,
);
console.log(
  `  ratio of the medians ${(median(editor) / median(probe)).toFixed(2)}`,
);
const timed = phases.filter((phase) => phase !== null);
if (timed.length > 0) {
  const phase = (name) => median(timed.map((p) => p[name])).toFixed(0);
  console.log(
    `  the editor's page, medians: its arrival to its script evaluated ${phase("script")} ms, first render ${phase("render")} ms, then to the first paint ${phase("paint")} ms`,
  );
}
