// Drives the real program in a real window: Xvfb, WebKitWebDriver and `brindlework --automation`.
// Each `launch` starts the program with its own throw-away config and data folders.
import { spawn, execFileSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdtempSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { writeProjectFile } from "./projectFile.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
// Screenshots and pictures the tests keep for a look after a failure; made here, so any test may write there.
export const artifactsDir = path.join(repoRoot, "e2e", "artifacts");
mkdirSync(artifactsDir, { recursive: true });
export const programPath =
  process.env.BRINDLEWORK_BINARY ??
  path.join(repoRoot, "build", "host", "brindlework");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// How long finding an element waits for it to appear before the test fails.
const ELEMENT_WAIT_MS = 20000;
const CLICK_COVERED_WAIT_MS = 10000;

/** The ids of every process below `pid`, children before grandchildren. */
export function descendantPids(pid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(
        readFileSync(`/proc/${entry}/stat`, "utf8")
          .replace(/^.*\) /, "")
          .split(" ")[1],
      );
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const pending = [pid];
  while (pending.length) {
    for (const child of children.get(pending.shift()) ?? []) {
      found.push(child);
      pending.push(child);
    }
  }
  return found;
}

/**
 * A copy of the program alone in a folder of its own, its packs beside it but no web-extensions
 * folder: every call then travels through the custom scheme. Remove `folder` when done.
 */
export function programWithoutExtension() {
  const folder = mkdtempSync(path.join(tmpdir(), "brindlework-no-extension-"));
  const copy = path.join(folder, "brindlework");
  copyFileSync(programPath, copy);
  symlinkSync(
    path.join(path.dirname(programPath), "resources"),
    path.join(folder, "resources"),
  );
  return { folder, copy };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on("error", reject);
  });
}

let display = null;
let xvfb = null;

/** One X server for the whole test process (or the one already given in DISPLAY). */
export async function ensureDisplay() {
  if (display) return display;
  if (process.env.BRINDLEWORK_E2E_DISPLAY) {
    display = process.env.BRINDLEWORK_E2E_DISPLAY;
    return display;
  }
  // Xvfb picks a free display and writes its number to fd 3.
  const child = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
    {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    },
  );
  const number = await new Promise((resolve) => {
    let text = "";
    child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    child.on("exit", () => resolve(null));
    setTimeout(() => resolve(null), 10000).unref();
  });
  if (number) {
    xvfb = child;
    child.unref();
    child.stdio[3].unref?.();
    display = `:${number}`;
    process.on("exit", () => xvfb?.kill());
    return display;
  }
  child.kill();
  throw new Error("could not start Xvfb");
}

// A failure before any reply came back: the connection could not be made or was dropped. fetch says only
// "fetch failed"; what failed is in its cause.
class ConnectionError extends Error {}

// Answers the response and its JSON body, read whole (a large screenshot can be cut off mid-way too).
async function send(base, method, route, body) {
  try {
    const response = await fetch(base + route, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    return { response, text };
  } catch (error) {
    const cause = error.cause
      ? `${error.cause.code ?? ""} ${error.cause.message ?? error.cause}`.trim()
      : "";
    throw new ConnectionError(
      `${method} ${route}: ${error.message}${cause ? ` (${cause})` : ""}`,
      { cause: error },
    );
  }
}

/**
 * One WebDriver command. `driver`, when given, is the driver's process: a dropped connection is then
 * reported with whether the driver is still running and what it last wrote. A read (GET) whose
 * connection dropped while the driver still runs is sent once more: it changes nothing, and on a
 * loaded machine a kept-alive connection can be dropped under it. Commands that act are never resent,
 * and a second drop fails the test.
 */
async function request(base, method, route, body, driver) {
  let sent;
  try {
    sent = await send(base, method, route, body);
  } catch (error) {
    if (!(error instanceof ConnectionError) || !driver) throw error;
    const running = driver.exitCode === null && driver.signalCode === null;
    if (!running || method !== "GET")
      throw new Error(`${error.message}; ${driverState(driver)}`, {
        cause: error,
      });
    await sleep(500);
    try {
      sent = await send(base, method, route, body);
    } catch (again) {
      throw new Error(
        `${again.message}, also when sent again; ${driverState(driver)}`,
        { cause: again },
      );
    }
  }
  const { response, text } = sent;
  const reply = JSON.parse(text);
  if (!response.ok) {
    const error = new Error(
      `${method} ${route}: ${reply.value?.error}: ${reply.value?.message}`,
    );
    error.webdriver = reply.value;
    throw error;
  }
  return reply.value;
}

function driverState(driver) {
  const running = driver.exitCode === null && driver.signalCode === null;
  const state = running
    ? "the driver is still running"
    : `the driver exited (${driver.exitCode ?? driver.signalCode})`;
  const log = (driver.log?.() ?? "").trim().split("\n").slice(-5).join("\n");
  return log ? `${state}; it last wrote:\n${log}` : state;
}

export class Session {
  constructor(base, id, driver, folders) {
    this.base = base;
    this.id = id;
    this.driver = driver;
    this.folders = folders;
  }

  command(method, route, body) {
    return request(
      this.base,
      method,
      `/session/${this.id}${route}`,
      body,
      this.driver,
    );
  }

  /** Runs an async function body in the page; `done` is not needed: return a value or a promise. */
  async evaluate(functionBody, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(async () => { ${functionBody} })
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: typeof error === "string" ? error : String(error && error.message || error) }));`;
    const outcome = await this.command("POST", "/execute/async", {
      script,
      args,
    });
    if (!outcome.ok) throw new PageError(outcome.error);
    return outcome.value;
  }

  /** Calls a host command through the page's bridge; resolves {ok, value} or {ok: false, error}. */
  async invoke(name, args) {
    return this.evaluate(
      `try { return { ok: true, value: await window.__brindlework.invoke(arguments[0], arguments[1]) }; }
       catch (error) { return { ok: false, error, type: typeof error }; }`,
      name,
      args,
    );
  }

  /** The WebDriver id of the first element that matches a CSS selector. */
  async element(selector) {
    const found = await this.command("POST", "/element", {
      using: "css selector",
      value: selector,
    });
    // The reply holds one entry keyed by the W3C element identifier.
    return Object.values(found)[0];
  }

  /** The first element that matches a CSS selector, as a reference that WebDriver actions take. */
  elementRef(selector) {
    return this.command("POST", "/element", {
      using: "css selector",
      value: selector,
    });
  }

  /** Runs mouse pointer actions, then releases whatever they left pressed. */
  async pointerActions(actions) {
    await this.command("POST", "/actions", {
      actions: [
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions,
        },
      ],
    });
    await this.command("DELETE", "/actions");
  }

  /**
   * Presses and lets go of each key in turn, into whatever has the focus; `pauseMs` after each key
   * paces them as a person types.
   */
  async pressKeys(keys, { pauseMs = 0 } = {}) {
    const pause = pauseMs > 0 ? [{ type: "pause", duration: pauseMs }] : [];
    await this.command("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "keyboard",
          actions: keys.flatMap((value) => [
            { type: "keyDown", value },
            { type: "keyUp", value },
            ...pause,
          ]),
        },
      ],
    });
    await this.command("DELETE", "/actions");
  }

  /** Presses the left button on one element, moves down or up in small steps and lets go over another. */
  async dragOnto(from, to) {
    const start = await this.elementRef(from);
    const distance = await this.evaluate(
      `const a = document.querySelector(arguments[0]).getBoundingClientRect(), b = document.querySelector(arguments[1]).getBoundingClientRect();
       return Math.round(b.top + b.height / 2 - (a.top + a.height / 2));`,
      from,
      to,
    );
    const steps = 12;
    const moves = Array.from({ length: steps }, (_, i) => ({
      type: "pointerMove",
      origin: "pointer",
      x: 0,
      y:
        Math.round(((i + 1) * distance) / steps) -
        Math.round((i * distance) / steps),
      duration: 40,
    }));
    await this.pointerActions([
      { type: "pointerMove", origin: start, x: 0, y: 0 },
      { type: "pointerDown", button: 0 },
      { type: "pause", duration: 100 },
      ...moves,
      { type: "pause", duration: 150 },
      { type: "pointerUp", button: 0 },
    ]);
  }

  /** Clicks the first element that matches a CSS selector, as the user would. */
  async click(selector) {
    // A transient overlay (the loading cover fading out, a status flash) may still lie over the
    // element on a busy machine; the user would wait for it, so the click is tried again meanwhile.
    const started = Date.now();
    for (;;) {
      try {
        await this.command(
          "POST",
          `/element/${await this.element(selector)}/click`,
          {},
        );
        return;
      } catch (error) {
        const intercepted =
          error.webdriver?.error === "element click intercepted";
        if (!intercepted || Date.now() - started > CLICK_COVERED_WAIT_MS)
          throw error;
        await sleep(100);
      }
    }
  }

  /** Waits until the function body returns something truthy in the page. */
  async waitFor(
    functionBody,
    { timeout = 15000, interval = 100 } = {},
    ...args
  ) {
    const started = Date.now();
    let last;
    while (Date.now() - started < timeout) {
      try {
        last = await this.evaluate(functionBody, ...args);
        if (last) return last;
      } catch (error) {
        last = error;
      }
      await sleep(interval);
    }
    throw new Error(`timed out waiting for: ${functionBody} (last: ${last})`);
  }

  /** How long one `evaluate` may run (WebDriver's script timeout, 30 s by default). */
  setScriptTimeout(ms) {
    return this.command("POST", "/timeouts", { script: ms });
  }

  /** Loads the page again: the editor starts anew, with what the web view keeps for this process. */
  async reload() {
    await this.evaluate(`location.reload();`);
    await sleep(300);
    await this.waitFor(
      `return document.readyState === "complete" && !!window.__brindlework;`,
    );
  }

  title() {
    return this.command("GET", "/title");
  }
  windowRect() {
    return this.command("GET", "/window/rect");
  }
  setWindowRect(rect) {
    return this.command("POST", "/window/rect", rect);
  }

  /**
   * WebKit takes a screenshot after the view's next presentation. Drawing in software (as the program
   * does on a display without a GPU), an idle page presents nothing, and the screenshot would wait
   * until the connection is dropped. A 1-px mark, invisible over any background, changes every frame
   * for a few seconds so that a frame comes. Answers the PNG as base64.
   */
  async screenshotData() {
    await this.evaluate(`
      const mark = document.createElement("div");
      mark.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647";
      document.documentElement.append(mark);
      const started = performance.now();
      let frame = 0;
      const tick = () => {
        mark.style.background = frame++ % 2 ? "rgb(128 128 128 / 0.01)" : "rgb(128 128 128 / 0.02)";
        if (performance.now() - started < 5000) requestAnimationFrame(tick);
        else mark.remove();
      };
      requestAnimationFrame(tick);`);
    return this.command("GET", "/screenshot");
  }

  /** Takes a screenshot into e2e/artifacts/<name>.png and answers the file's path. */
  async screenshot(name) {
    const png = await this.screenshotData();
    mkdirSync(artifactsDir, { recursive: true });
    const file = path.join(artifactsDir, `${name}.png`);
    writeFileSync(file, Buffer.from(png, "base64"));
    return file;
  }

  /** The visible top-level windows with this exact title (native dialogs are not part of the page). */
  nativeWindows(title) {
    try {
      return this.xdotool("search", "--onlyvisible", "--name", `^${title}$`)
        .trim()
        .split("\n")
        .filter(Boolean);
    } catch {
      return [];
    }
  }

  /** The newest visible top-level window with this exact title once there are more than `besides`, or "". */
  async nativeWindow(title, besides = 0, timeout = 60000) {
    const started = Date.now();
    do {
      const ids = this.nativeWindows(title);
      if (ids.length > besides) return ids[ids.length - 1];
      await sleep(100);
    } while (Date.now() - started < timeout);
    return "";
  }

  /** Waits until at most `count` windows titled `title` are shown; fails when they stay. */
  async nativeWindowsClosed(title, count, timeout = 60000) {
    const started = Date.now();
    while (this.nativeWindows(title).length > count) {
      if (Date.now() - started > timeout)
        throw new Error(`the native window "${title}" did not close`);
      await sleep(100);
    }
  }

  /**
   * Answers the native OK/Cancel question that `ask` brings up with a key: alt+o for OK, Escape for
   * Cancel. The box carries the product name, as the program's own window does. Answers whether the
   * box appeared.
   */
  async answerQuestion(ask, key) {
    const shown = this.nativeWindows("Brindlework").length;
    await ask();
    const box = await this.nativeWindow("Brindlework", shown);
    if (!box) return false;
    this.xdotool("windowfocus", "--sync", box);
    this.xdotool("key", "--clearmodifiers", key);
    await this.nativeWindowsClosed("Brindlework", shown);
    return true;
  }

  /**
   * Answers a native file dialog titled `title` by typing `file` into it and pressing Return, as a
   * user would: the dialog takes the focus, then `select` and the typed path replace what the field
   * held (ctrl+a: the save dialog's name field, which has the focus; ctrl+l: the open dialog's
   * location field). `besides` is the number of such dialogs already shown; `beforeReturn` runs
   * between typing and Return. Answers the dialog's window id; fails when no dialog appears.
   */
  async answerFileDialog(
    title,
    file,
    { select = "ctrl+a", besides = 0, beforeReturn } = {},
  ) {
    const dialog = await this.nativeWindow(title, besides);
    if (!dialog) throw new Error(`no native dialog titled "${title}" appeared`);
    this.xdotool("windowfocus", "--sync", dialog);
    this.xdotool("key", "--clearmodifiers", select);
    // The location field opens a moment after ctrl+l.
    await sleep(200);
    this.xdotool("type", "--delay", "5", file);
    await sleep(200);
    await beforeReturn?.(dialog);
    this.xdotool("key", "--clearmodifiers", "Return");
    return dialog;
  }

  /** Where the page's client area sits on the screen, found by moving the X pointer and asking the page. */
  async clientOrigin() {
    await this.evaluate(`
      window.__lastPointer = null;
      window.addEventListener("mousemove", (e) => { window.__lastPointer = { x: e.clientX, y: e.clientY }; });
      return null;`);
    this.xdotool("mousemove", "400", "400");
    await sleep(150);
    // Only the second move counts: the first one's event may still be arriving.
    await this.evaluate(`window.__lastPointer = null; return null;`);
    this.xdotool("mousemove", "420", "430");
    const seen = await this.waitFor(`return window.__lastPointer;`);
    return { x: 420 - seen.x, y: 430 - seen.y };
  }

  /** Presses keys in whatever native window has the focus (dialogs are not part of the page). */
  xdotool(...args) {
    return execFileSync("xdotool", args, {
      env: { ...process.env, DISPLAY: display },
    }).toString();
  }

  /** Ends the program; with `keepFolders`, its folders stay for a later `launch({ folders })`. */
  async close({ keepFolders = false } = {}) {
    try {
      await request(this.base, "DELETE", `/session/${this.id}`);
    } catch {
      // the program may already be gone
    }
    try {
      process.kill(-this.driver.pid, "SIGTERM");
    } catch {
      // already gone
    }
    // The program inherits the driver's error pipe; never let it keep this process alive.
    this.driver.stderr?.destroy();
    this.driver.unref();
    await sleep(200);
    if (keepFolders) return;
    rmSync(this.folders.root, {
      recursive: true,
      force: true,
      maxRetries: 5,
      retryDelay: 200,
    });
  }
}

export class PageError extends Error {}

/** The local storage item that marks the guided tour as finished. */
export const TOUR_FINISHED_KEY = "tavrinok-tutorial-completed-v1";

/**
 * A script prefix that decodes the screenshot given as the script's first argument (base64 PNG) and
 * defines `pixelAt(x, y)`, the [r, g, b] at a point of the window. The page's content policy
 * refuses data: fetches, so the bytes are decoded by hand.
 */
export const SCREENSHOT_PIXELS = `
  const shotBytes = Uint8Array.from(atob(arguments[0]), (char) => char.charCodeAt(0));
  const shotImage = await createImageBitmap(new Blob([shotBytes], { type: "image/png" }));
  const shotCanvas = new OffscreenCanvas(shotImage.width, shotImage.height);
  const shotDrawing = shotCanvas.getContext("2d");
  shotDrawing.drawImage(shotImage, 0, 0);
  const shotScale = shotImage.width / innerWidth;
  const pixelAt = (x, y) => [...shotDrawing.getImageData(Math.floor(x * shotScale), Math.floor(y * shotScale), 1, 1).data.slice(0, 3)];
`;

/**
 * A script prefix that defines `decodePng(base64)`: the picture's `width`, `height` and RGBA
 * `data`, decoded in the page (whose content policy refuses data: fetches).
 */
export const PNG_PIXELS = `
  const decodePng = async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(image.width, image.height);
    const drawing = canvas.getContext("2d");
    drawing.drawImage(image, 0, 0);
    return { width: image.width, height: image.height, data: drawing.getImageData(0, 0, image.width, image.height).data };
  };
`;

/** Opens the header's export menu and chooses its `entry`-th item. */
export async function exportThroughMenu(session, entry) {
  await session.click(".tvk-header-actions button:has(.tvk-icon-export)");
  await session.waitFor(
    `return !!document.querySelector(".tvk-header-menu button");`,
  );
  await session.click(`.tvk-header-menu button:nth-of-type(${entry})`);
}

/**
 * A script prefix that takes the editor context (`context`) and its store (`editor`) from the handle
 * the page publishes in automation mode: the context of the editor's latest render.
 */
/**
 * Notes every text the flash message shows in window.__flashesSeen, in order: a flash is gone
 * after a few seconds, perhaps before a test gets to look.
 */
export const WATCH_FLASHES = `
  window.__flashesSeen = [];
  new MutationObserver(() => {
    const text = document.querySelector(".tvk-flash")?.textContent;
    if (text && window.__flashesSeen.at(-1) !== text) window.__flashesSeen.push(text);
  }).observe(document.body, { childList: true, subtree: true, characterData: true });
`;

export const EDITOR_CONTEXT = `
  const context = window.__brindleworkEditor;
  if (!context) throw new Error("no editor context on the page");
  const editor = context.editor;
`;

/**
 * Starts the program under the driver and waits until its page has loaded.
 * `args` are extra command-line arguments, or a function of the folders giving them; `setup(folders)`
 * may prepare the config, data and home folders first; `env` adds to the program's environment.
 * `localStorage` items are stored and the page is loaded again, so that it starts with them. Unless
 * `firstStart` is set, they include the flag of the finished guided tour, which would otherwise
 * cover the window; a first start also keeps the page's first load (and the project paths it takes
 * from the command line once). `program` starts another copy of the program than the built one.
 * `folders` are those of an earlier session closed with `keepFolders`: the program starts again
 * with the same config, data, cache and home folders.
 */
export async function launch({
  args = [],
  setup,
  localStorage,
  firstStart = false,
  env = {},
  program = programPath,
  folders: reused,
} = {}) {
  if (!existsSync(program))
    throw new Error(`build the program first: ${program} is missing`);
  const shown = await ensureDisplay();
  const root =
    reused?.root ?? mkdtempSync(path.join(tmpdir(), "brindlework-e2e-"));
  const folders = {
    root,
    config: path.join(root, "config"),
    data: path.join(root, "data"),
    home: path.join(root, "home"),
    cache: path.join(root, "cache"),
  };
  for (const folder of [folders.config, folders.data, folders.home])
    mkdirSync(folder, { recursive: true });
  if (setup) await setup(folders);
  const programArgs = typeof args === "function" ? args(folders) : args;

  const port = await freePort();
  // Its own process group, so closing the session also ends the program the driver started.
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], {
    detached: true,
    stdio: ["ignore", "ignore", "pipe"],
    env: {
      ...process.env,
      DISPLAY: shown,
      HOME: folders.home,
      XDG_CONFIG_HOME: folders.config,
      XDG_DATA_HOME: folders.data,
      XDG_CACHE_HOME: folders.cache,
      NO_AT_BRIDGE: "1",
      GDK_BACKEND: "x11",
      LANG: "C.UTF-8",
      ...env,
    },
  });
  let driverLog = "";
  driver.stderr.on("data", (chunk) => (driverLog += chunk));
  driver.log = () => driverLog;
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; i++) {
    try {
      await request(base, "GET", "/status");
      break;
    } catch {
      await sleep(100);
    }
  }
  let created;
  try {
    created = await request(base, "POST", "/session", {
      capabilities: {
        alwaysMatch: {
          "webkitgtk:browserOptions": {
            binary: program,
            args: ["--automation", ...programArgs],
          },
        },
      },
    });
  } catch (error) {
    try {
      process.kill(-driver.pid, "SIGTERM");
    } catch {
      // already gone
    }
    driver.stderr?.destroy();
    throw new Error(
      `could not start a session: ${error.message}\n${driverLog}`,
    );
  }
  const session = new Session(base, created.sessionId, driver, folders);
  // Finding an element waits for it to appear, as a user waits for a control to show: on a loaded
  // machine a panel can render a moment after the click that opened it.
  await session.command("POST", "/timeouts", { implicit: ELEMENT_WAIT_MS });
  await session.waitFor(
    `return document.readyState === "complete" && !!window.__brindlework;`,
  );
  const stored = firstStart
    ? localStorage
    : { [TOUR_FINISHED_KEY]: "true", ...localStorage };
  if (stored) {
    await session.evaluate(
      `for (const [k, v] of Object.entries(arguments[0])) window.localStorage.setItem(k, v);`,
      stored,
    );
    await session.reload();
  }
  return session;
}

/**
 * Starts the program with a project written as `file` in the home folder and named on its command
 * line, as opening a ".tvk" file from the file manager does, and waits until the project is open,
 * the loading overlay has gone and the guided tour of that first start is closed. `entries` are the
 * project's stored files ({path, bytes}); other options are those of `launch` (a first start, so
 * without `localStorage`: the path on the command line is taken by the page's first load only).
 */
export async function launchWithProject({
  file,
  project,
  entries = [],
  setup,
  windowRect,
  timeout = 20000,
  ...options
}) {
  const session = await launch({
    ...options,
    firstStart: true,
    setup: async (folders) => {
      await setup?.(folders);
      writeProjectFile(path.join(folders.home, file), project, entries);
    },
    args: (folders) => [path.join(folders.home, file)],
  });
  try {
    if (windowRect) await session.setWindowRect(windowRect);
    const opened = await session.waitFor(
      `return document.title.startsWith(arguments[0] + " ") ? { ok: true } : document.querySelector(".tvk-error")?.textContent;`,
      { timeout },
      file,
    );
    if (opened.ok !== true) throw new Error(`${file} did not open: ${opened}`);
    await session.waitFor(
      `return !!document.querySelector(".tutorial-close");`,
      { timeout },
    );
    // The loading overlay lies above the tour until it has faded out; a click before then lands on it.
    await session.waitFor(`return !document.querySelector(".tvk-loading");`, {
      timeout,
    });
    // The tour's card places itself beside its target once that is laid out; a click while it
    // still moves lands on the shade, as a user's would: wait until it stays put.
    await session.waitFor(
      `const box = JSON.stringify(document.querySelector(".tutorial-close")?.getBoundingClientRect());
       const still = box === window.__tourCloseBox;
       window.__tourCloseBox = box;
       return still;`,
      { timeout },
    );
    await session.click(".tutorial-close");
    await session.waitFor(
      `return !document.querySelector(".tutorial-layer, .tvk-dialog, .tvk-loading");`,
      { timeout },
    );
    const alert = await session.evaluate(
      `return document.querySelector(".tvk-error")?.textContent ?? null;`,
    );
    if (alert !== null)
      throw new Error(`${file} opened with an error: ${alert}`);
  } catch (error) {
    await session.close();
    throw error;
  }
  return session;
}
