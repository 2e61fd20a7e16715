// A small GTK program of our own that offers files for dragging, so tests can drop real files onto
// the window the way another program would.
import { execFileSync, spawn } from "node:child_process";
import path from "node:path";

import { repoRoot } from "./harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Compiles the drag source into `folder` and answers the program's path. */
export function buildDragSource(folder) {
  const program = path.join(folder, "drag_source");
  const gtkFlags = execFileSync("pkg-config", [
    "--cflags",
    "--libs",
    "gtk+-3.0",
  ])
    .toString()
    .trim()
    .split(/\s+/);
  execFileSync("cc", [
    "-o",
    program,
    path.join(repoRoot, "e2e", "tools", "drag_source.c"),
    ...gtkFlags,
  ]);
  return program;
}

/** Starts the source window at (x, y) offering the file URIs; its `ready` settles once it is on screen. */
export function startDragSource(program, display, x, y, uris) {
  const child = spawn(program, [String(x), String(y), ...uris], {
    stdio: ["ignore", "pipe", "pipe"],
    env: {
      ...process.env,
      DISPLAY: display,
      GDK_BACKEND: "x11",
      NO_AT_BRIDGE: "1",
    },
  });
  const source = { child, output: "" };
  child.stdout.on("data", (chunk) => (source.output += chunk));
  child.stderr.on("data", (chunk) => (source.output += chunk));
  source.ready = new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`drag source never showed: ${source.output}`)),
      60000,
    );
    timer.unref();
    child.stdout.on("data", () => {
      if (source.output.includes("ready")) {
        clearTimeout(timer);
        resolve();
      }
    });
    child.on("exit", (code) =>
      reject(new Error(`drag source exited (${code}): ${source.output}`)),
    );
  });
  return source;
}

/**
 * Presses on the source's label at `from` (a source started at (1300, 100) has it at (1400, 200)),
 * moves in small steps through `points` and lets go at the last one. With `source`, the moves wait
 * until its drag has begun; with `until` (a page function body), the button is let go only once
 * the page answers it truthily: the window has taken the drag at the last point.
 */
export async function dragFromSource(
  session,
  points,
  from = { x: 1400, y: 200 },
  { source, until } = {},
) {
  session.xdotool("mousemove", String(from.x), String(from.y));
  await sleep(200);
  session.xdotool("mousedown", "1");
  // The button is the shared X server's: never leave it held for the tests that follow.
  try {
    await sleep(200);
    let begun = !source;
    for (const to of points) {
      for (let step = 1; step <= 20; step++) {
        const x = Math.round(from.x + ((to.x - from.x) * step) / 20);
        const y = Math.round(from.y + ((to.y - from.y) * step) / 20);
        session.xdotool("mousemove", String(x), String(y));
        await sleep(60);
        if (!begun && step === 4) {
          await waitForOutput(source, "drag-begin");
          begun = true;
        }
      }
      from = to;
    }
    if (until) await session.waitFor(until, { timeout: 60000 });
    else await sleep(300);
  } finally {
    session.xdotool("mouseup", "1");
  }
}

/** Waits until the source program has printed `text`. */
export async function waitForOutput(source, text, timeout = 60000) {
  const started = Date.now();
  while (!source.output.includes(text)) {
    if (Date.now() - started > timeout)
      throw new Error(
        `the drag source never printed "${text}": ${source.output}`,
      );
    await sleep(50);
  }
}
