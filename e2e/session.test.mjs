// The file workflow in the real window: a project named on the command line opens behind the
// loading animation, and Save and New go through the native dialogs.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  WATCH_FLASHES,
  ensureDisplay,
  launch,
  repoRoot,
} from "./lib/harness.mjs";
import {
  noisePng,
  projectWithBackgrounds,
  writeProjectFile,
} from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Copies a zip, compressing one entry with bzip2 (argv: source, destination, entry name).
const RECOMPRESS_WITH_BZIP2 = `
import sys, zipfile
source, destination, name = sys.argv[1:4]
with zipfile.ZipFile(source) as given, zipfile.ZipFile(destination, "w") as written:
    for info in given.infolist():
        method = zipfile.ZIP_BZIP2 if info.filename == name else zipfile.ZIP_STORED
        written.writestr(zipfile.ZipInfo(info.filename, info.date_time), given.read(info), method, 1)
`;

// Two frames of the loading animation, read back from its canvas 200 ms apart, once it draws;
// "finished" when the project opened before that or while sampling.
const SAMPLE_ANIMATION = `
  const shown = document.querySelector(".tvk-loading.is-window .tvk-loading-anim");
  if (!shown) return document.title.startsWith("vol1.tvk") ? { finished: true } : null;
  const copy = document.createElement("canvas");
  copy.width = shown.width;
  copy.height = shown.height;
  const context = copy.getContext("2d");
  const frame = () => {
    context.clearRect(0, 0, copy.width, copy.height);
    context.drawImage(shown, 0, 0);
    return Array.from(context.getImageData(0, 0, copy.width, copy.height).data);
  };
  const first = frame();
  await new Promise((resolve) => setTimeout(resolve, 200));
  const second = frame();
  if (!shown.isConnected) return { finished: true };
  const painted = (pixels) => pixels.filter((value, index) => index % 4 === 3 && value > 0).length;
  let changed = 0;
  for (let i = 0; i < first.length; i++) if (first[i] !== second[i]) changed++;
  const overlay = shown.closest(".tvk-loading");
  if (painted(first) === 0) return null;
  // What the user sees at the animation's place: the overlay itself, not a dialog above it.
  const box = shown.getBoundingClientRect();
  const seen = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
  return {
    painted: [painted(first), painted(second)],
    changed,
    label: overlay.getAttribute("aria-label"),
    role: overlay.getAttribute("role"),
    onTop: overlay.contains(seen),
    tour: !!document.querySelector(".tutorial-layer"),
  };
`;

describe("a project named on the command line", () => {
  test("opens behind the playing loading animation, with nothing fetched from outside", async () => {
    // The host lists a project at once and checks every entry's data while the page starts; an entry
    // compressed with bzip2, as other zip tools may write one, keeps that check (and so the open)
    // busy long enough for the overlay to show and play: a 50 MB picture takes seconds to decompress.
    const opened = await launch({
      // Storing the finished tour needs a second load of the page, which would find the path already
      // taken; so this is a first start, with the tour open under the overlay.
      firstStart: true,
      setup: (folders) => {
        const stored = path.join(folders.home, "stored.tvk");
        const pictures = [
          { path: "pages/page-1/background.png", bytes: noisePng(4096, 4096) },
        ];
        writeProjectFile(stored, projectWithBackgrounds(1), pictures);
        execFileSync("python3", [
          "-c",
          RECOMPRESS_WITH_BZIP2,
          stored,
          path.join(folders.home, "vol1.tvk"),
          pictures[0].path,
        ]);
      },
      args: (folders) => [path.join(folders.home, "vol1.tvk")],
      // Xvfb has no GPU: the program itself falls back to software drawing (with WebKit's default
      // DMA-BUF renderer the animation would present a frame only every second or two and look frozen).
      env: { WEBKIT_DISABLE_DMABUF_RENDERER: undefined },
    });
    try {
      await opened.setScriptTimeout(5000);
      const sample = await opened.waitFor(SAMPLE_ANIMATION, {
        timeout: 20000,
        interval: 20,
      });
      await opened.screenshot("session-loading-overlay");
      assert.ok(
        !sample.finished,
        "the overlay was seen drawing before the project had opened",
      );
      assert.equal(sample.role, "status");
      assert.ok(sample.label, "the overlay is labelled");
      assert.ok(
        sample.painted[0] > 100 && sample.painted[1] > 100,
        `the animation draws: ${sample.painted}`,
      );
      assert.ok(sample.changed > 0, "the animation moves between two frames");
      assert.ok(
        sample.tour,
        "the guided tour of a first start is open meanwhile",
      );
      assert.ok(sample.onTop, "the overlay is drawn above the guided tour");

      await opened.waitFor(
        `return !document.querySelector(".tvk-loading") && document.title === "vol1.tvk — Brindlework";`,
        {
          timeout: 30000,
        },
      );
      const state = await opened.evaluate(`
        return {
          file: document.querySelector(".tvk-header")?.textContent ?? "",
          alert: document.querySelector(".tvk-error")?.textContent ?? null,
        };`);
      // Every request the web view started, as the host recorded it (the page's own resource timing
      // leaves out the app's scheme).
      const requested = await opened.invoke("plugin:automation|resource_loads");
      assert.ok(requested.ok, requested.error);
      assert.equal(state.alert, null);
      assert.match(state.file, /vol1\.tvk/);
      // The opened file joined the recent-projects list.
      const recent = JSON.parse(
        readFileSync(
          path.join(
            opened.folders.config,
            "org.brindlework.editor",
            "recent-projects.json",
          ),
          "utf8",
        ),
      );
      assert.deepEqual(
        recent.map((entry) => [entry.path, entry.name]),
        [[path.join(opened.folders.home, "vol1.tvk"), "vol1.tvk"]],
      );
      const loads = requested.value;
      for (const kind of [
        /\/assets\/[^/]+\.js$/,
        /\/assets\/[^/]+\.css$/,
        /\.wasm$/,
        /^brindlework:\/\/localhost\/loading\.lottie$/,
      ]) {
        assert.ok(
          loads.some((url) => kind.test(url)),
          `a request matching ${kind} in ${loads.join(", ")}`,
        );
      }
      for (const url of loads)
        assert.ok(/^(brindlework:\/\/localhost\/|blob:|data:)/.test(url), url);
    } finally {
      await opened.close();
    }
  });
});

describe("saving and starting over", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-file-actions");`,
    );
  });
  after(() => session?.close());

  test("Save asks for a place once, writes the file there, and New asks before starting over", async () => {
    const target = path.join(session.folders.home, "vol2");
    await session.click(".tvk-header-file-actions button:has(.tvk-icon-save)");
    // The name field holds "project.tvk"; a typed path replaces it. No extension: the dialog adds
    // the filter's.
    await session.answerFileDialog("Save", target, {
      // Every flash message shown from now on (one lasts 2.6 s: a loaded machine could miss it polling).
      beforeReturn: () => session.evaluate(WATCH_FLASHES),
    });

    await session.waitFor(
      `return document.title === "vol2.tvk — Brindlework";`,
      { timeout: 20000 },
    );
    assert.ok(existsSync(`${target}.tvk`));
    const bytes = readFileSync(`${target}.tvk`);
    assert.equal(bytes.readUInt32LE(0), 0x04034b50, "a zip archive");
    assert.ok(bytes.includes(Buffer.from("project.json")));
    assert.deepEqual(
      await session.waitFor(
        `return window.__flashesSeen.length > 0 && window.__flashesSeen;`,
      ),
      ["Project data saved"],
    );

    // The second save goes to the same file without a dialog.
    const before = readFileSync(`${target}.tvk`).length;
    await session.click(".tvk-header-file-actions button:has(.tvk-icon-save)");
    await sleep(1000);
    assert.equal(session.nativeWindows("Save").length, 0);
    assert.equal(readFileSync(`${target}.tvk`).length, before);

    for (const [key, title] of [
      ["Escape", "vol2.tvk — Brindlework"],
      ["alt+o", "Brindlework"],
    ]) {
      const asked = await session.answerQuestion(
        () =>
          session.click(".tvk-header-file-actions button:has(.tvk-icon-new)"),
        key,
      );
      assert.ok(asked, "the confirmation appeared");
      await session.waitFor(
        `return document.title === ${JSON.stringify(title)} && !document.querySelector(".tvk-loading");`,
      );
    }
  });
});

describe("closing the window during a save", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-file-actions");`,
    );
  });
  after(() => session?.close());

  test("ends the open save: no temporary file outlives the program", async () => {
    const home = session.folders.home;
    const project = {
      format: "tavrinok-studio",
      version: 3,
      requiredPacks: [],
      editor: {},
      pages: [{ id: "page-1", layers: [], canvas: { width: 10, height: 10 } }],
    };
    // A save begun and not finished, as when the window closes between two of its entries.
    const begun = await session.invoke("begin_project_write", {
      path: path.join(home, "vol3.tvk"),
      project,
    });
    assert.ok(begun.ok, begun.error);
    const parts = () =>
      readdirSync(home).filter((name) => name.endsWith(".part"));
    assert.deepEqual(parts(), [`vol3.tvk.${begun.value}.part`]);

    // The way a window manager closes the window: a WM_DELETE_WINDOW message to it.
    const closer = path.join(session.folders.root, "close_window");
    execFileSync("cc", [
      "-o",
      closer,
      path.join(repoRoot, "e2e", "tools", "close_window.c"),
      "-lX11",
    ]);
    const [window] = session.nativeWindows("Brindlework");
    assert.ok(window, "the program's window is on screen");
    session.xdotool("windowfocus", "--sync", window);
    execFileSync(closer, [window], {
      env: { ...process.env, DISPLAY: await ensureDisplay() },
    });
    for (
      let i = 0;
      i < 100 && session.nativeWindows("Brindlework").length > 0;
      i++
    )
      await sleep(100);
    assert.equal(
      session.nativeWindows("Brindlework").length,
      0,
      "the window closed",
    );
    await sleep(500);
    assert.deepEqual(parts(), []);
  });
});

describe("the save dialog", () => {
  let session;
  before(async () => {
    // The page speaks English; GTK's own texts follow the system's language (here Japanese).
    session = await launch({
      localStorage: { "tavrinok.language": "en" },
      env: { LANGUAGE: "ja" },
      setup: (folders) =>
        writeFileSync(path.join(folders.home, "vol3.tvk"), "an older file"),
    });
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-file-actions");`,
    );
  });
  after(() => session?.close());

  // The program's visible windows besides the main one (dialogs and GTK's questions carry its class).
  const programWindows = () => {
    try {
      return session
        .xdotool(
          "search",
          "--onlyvisible",
          "--classname",
          "org.brindlework.editor",
        )
        .trim()
        .split("\n")
        .filter(Boolean);
    } catch {
      return [];
    }
  };
  // The first program window that was not there before, once it shows; "" when none shows.
  const newWindow = async (before) => {
    for (let i = 0; i < 100; i++) {
      const added = programWindows().find((id) => !before.includes(id));
      if (added) return added;
      await sleep(100);
    }
    return "";
  };
  const closed = async (id) => {
    for (let i = 0; i < 100 && programWindows().includes(id); i++)
      await sleep(100);
    return !programWindows().includes(id);
  };

  test("speaks GTK's language and asks GTK's question before replacing a file", async () => {
    const target = path.join(session.folders.home, "vol3");
    await session.click(".tvk-header-file-actions button:has(.tvk-icon-save)");
    // GTK's own "Save" label, translated: "保存". No extension: the filter's is added, and the file
    // then exists.
    let shownWithDialog;
    const dialog = await session.answerFileDialog("保存", target, {
      beforeReturn: () => (shownWithDialog = programWindows()),
    });
    assert.equal(
      session.nativeWindows("Save").length,
      0,
      "the save dialog has GTK's Japanese title",
    );

    const question = await newWindow(shownWithDialog);
    assert.ok(question, "GTK asks before replacing vol3.tvk");
    session.xdotool("windowfocus", "--sync", question);
    session.xdotool("key", "--clearmodifiers", "Escape");
    assert.ok(await closed(question));
    assert.equal(
      session.nativeWindows("保存").length,
      1,
      "declining keeps the save dialog open",
    );
    assert.equal(readFileSync(`${target}.tvk`, "utf8"), "an older file");

    // Asked again, and this time replaced ("置き換える(_R)").
    session.xdotool("windowfocus", "--sync", dialog);
    session.xdotool("key", "--clearmodifiers", "Return");
    const again = await newWindow(shownWithDialog);
    assert.ok(again, "asked again");
    session.xdotool("windowfocus", "--sync", again);
    session.xdotool("key", "--clearmodifiers", "alt+r");
    await session.waitFor(
      `return document.title === "vol3.tvk — Brindlework";`,
      { timeout: 20000 },
    );
    assert.equal(
      readFileSync(`${target}.tvk`).readUInt32LE(0),
      0x04034b50,
      "the project replaced the older file",
    );
  });
});
