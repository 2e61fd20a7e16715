// The editor's keys in the real window, pressed through the X server with xdotool: undo and redo of
// an inserted text, Delete on the stage, in the text box and behind the guided tour, the layer
// menu opened by a right-click and closed by Escape, and Ctrl+S with and without a file to save to.
import assert from "node:assert/strict";
import { existsSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as EDITOR,
  WATCH_FLASHES,
  launch,
} from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const TEXT = "Keys";

/** The number of layers on the page, the selection and the text box's value. */
const STATE = `${EDITOR}
  const state = editor.getState();
  return {
    layers: state.page.layers.length,
    selected: state.selectedIds.length,
    field: document.querySelector(".tvk-text-area")?.value ?? null,
  };`;

describe("the editor's keys", () => {
  let session;
  let mainWindow;
  let origin;
  const state = () => session.evaluate(STATE);

  /** Gives the main window the keyboard and presses the keys there. */
  async function press(...keys) {
    session.xdotool("windowfocus", "--sync", mainWindow);
    for (const key of keys) {
      session.xdotool("key", "--clearmodifiers", key);
      await sleep(120);
    }
    await sleep(200);
  }

  /** Screen position of an element's centre. */
  async function screenOfElement(selector) {
    const r = await session.evaluate(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
      selector,
    );
    return { x: Math.round(origin.x + r.x), y: Math.round(origin.y + r.y) };
  }

  /** Selects the text layer by a click on the stage. */
  async function clickLayer() {
    const at = await screenOfElement(".tvk-stage .tvk-layer");
    session.xdotool("mousemove", String(at.x), String(at.y), "click", "1");
    await session.waitFor(
      `${EDITOR} return editor.getState().selectedIds.length === 1;`,
    );
  }

  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(
      `return !!document.querySelector(".tvk-rail .tvk-icon-rail-text") && !document.querySelector(".tvk-loading");`,
    );
    // Before any dialog exists, the program's only window is the main one.
    mainWindow = session
      .xdotool(
        "search",
        "--onlyvisible",
        "--classname",
        "org.brindlework.editor",
      )
      .trim()
      .split("\n")[0];
    assert.ok(mainWindow, "the main window");

    origin = await session.clientOrigin();
  });
  after(() => session?.close());

  test("Ctrl+Z undoes an inserted text and Ctrl+Shift+Z brings it back", async () => {
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-text)");
    await session.waitFor(
      `return !!document.querySelector(".tvk-text-tool .tvk-text-area");`,
    );
    const area = await session.element(".tvk-text-area");
    await session.command("POST", `/element/${area}/click`, {});
    await session.command("POST", `/element/${area}/value`, { text: TEXT });
    await session.click(".tvk-text-insert");
    await session.waitFor(
      `${EDITOR} return editor.getState().page.layers.length === 1;`,
    );
    // The insert button keeps the focus: the keys below are the editor's, not the text box's.
    assert.ok(
      await session.evaluate(
        `return document.activeElement?.classList.contains("tvk-text-insert");`,
      ),
    );

    await press("ctrl+z");
    assert.equal((await state()).layers, 0);
    await press("ctrl+shift+z");
    assert.equal((await state()).layers, 1);
    await session.waitFor(
      `return document.querySelectorAll(".tvk-stage .tvk-layer").length === 1;`,
    );
  });

  test("Delete removes the selected layer, but not while typing in the text box or while the tour is open", async () => {
    await clickLayer();
    // Typing: BackSpace edits the text box's own text (which, with the layer selected, is the layer's).
    const area = await session.element(".tvk-text-area");
    await session.command("POST", `/element/${area}/click`, {});
    await press("End", "BackSpace", "Delete");
    let now = await state();
    assert.equal(now.layers, 1, "the layer stays");
    assert.equal(
      now.field,
      TEXT.slice(0, -1),
      "the field lost its last character",
    );

    // The tour covers the window: Delete and Ctrl+Z change nothing behind it; Escape finishes it.
    await session.evaluate(`document.activeElement?.blur(); return null;`);
    await clickLayer();
    await session.click(".tvk-header-actions button:has(.tvk-icon-tutorial)");
    await session.waitFor(
      `return document.activeElement?.classList.contains("tutorial-popover");`,
    );
    await press("Delete", "BackSpace", "ctrl+z");
    now = await state();
    assert.equal(now.layers, 1);
    assert.equal(now.selected, 1);
    await press("Escape");
    await session.waitFor(`return !document.querySelector(".tutorial-layer");`);
    assert.equal(
      (await state()).selected,
      1,
      "the tour's Escape leaves the selection alone",
    );

    await press("Delete");
    assert.equal((await state()).layers, 0);
    await press("ctrl+z");
    assert.equal((await state()).layers, 1);
  });

  test("a right-click on a layer opens its menu at the pointer, and Escape closes it", async () => {
    await session.waitFor(
      `return document.querySelectorAll(".tvk-stage .tvk-layer").length === 1;`,
    );
    await session.evaluate(`${EDITOR} editor.setSelectedId(null); window.__menuAt = null;
      window.addEventListener("contextmenu", (e) => { window.__menuAt = { x: e.clientX, y: e.clientY }; }, { once: true, capture: true });
      return null;`);
    const at = await screenOfElement(".tvk-stage .tvk-layer");
    session.xdotool("mousemove", String(at.x), String(at.y), "click", "3");
    const menu = await session.waitFor(`
      const menu = document.querySelector('.tvk-context-menu[role="menu"]');
      if (!menu || !window.__menuAt) return null;
      const r = menu.getBoundingClientRect();
      return { label: menu.getAttribute("aria-label"), left: r.left, top: r.top, width: r.width, height: r.height, at: window.__menuAt,
        window: { width: innerWidth, height: innerHeight },
        items: [...menu.querySelectorAll('[role="menuitem"]')].map((item) => item.textContent) };`);
    assert.equal(menu.label, "Layer menu");
    assert.deepEqual(menu.items, [
      "Bring to front",
      "Bring forward",
      "Send backward",
      "Send to back",
      "Duplicate",
      "Lock",
      "Hide",
      "Delete",
    ]);
    // At the pointer, pulled back only as far as the window's edge asks (4 px inside it).
    const expected = {
      left: Math.min(
        menu.at.x,
        Math.max(0, menu.window.width - menu.width - 4),
      ),
      top: Math.min(
        menu.at.y,
        Math.max(0, menu.window.height - menu.height - 4),
      ),
    };
    assert.ok(
      Math.abs(menu.left - expected.left) < 1 &&
        Math.abs(menu.top - expected.top) < 1,
      JSON.stringify(menu),
    );
    assert.ok(
      Math.abs(menu.left - menu.at.x) < 1,
      "the window is wide enough for the menu beside the pointer",
    );
    assert.equal(
      (await state()).selected,
      1,
      "the right-click selected the layer",
    );
    await session.screenshot("keys-layer-menu");

    await press("Escape");
    await session.waitFor(
      `return !document.querySelector(".tvk-context-menu");`,
    );
    assert.equal((await state()).selected, 1, "Escape closed only the menu");
    assert.equal((await state()).layers, 1);
  });

  test("Ctrl+S asks where to save an untitled project, and saves a titled one with no dialog", async () => {
    const target = path.join(session.folders.home, "keys");
    await session.evaluate(WATCH_FLASHES);
    await press("ctrl+s");
    await session.answerFileDialog("Save", target);
    await session.waitFor(
      `return document.title === "keys.tvk — Brindlework";`,
      { timeout: 20000 },
    );
    assert.ok(existsSync(`${target}.tvk`));
    const first = readFileSync(`${target}.tvk`);
    assert.equal(first.readUInt32LE(0), 0x04034b50, "a zip archive");
    assert.deepEqual(
      await session.waitFor(
        `return window.__flashesSeen.length > 0 && window.__flashesSeen;`,
      ),
      ["Project data saved"],
    );

    // A second page, then Ctrl+S again: the same file is written, and no dialog comes.
    await session.evaluate(`${EDITOR} editor.addPage(); return null;`);
    const before = statSync(`${target}.tvk`).mtimeMs;
    await press("ctrl+s");
    for (
      let i = 0;
      i < 200 && statSync(`${target}.tvk`).mtimeMs === before;
      i++
    )
      await sleep(100);
    assert.equal(session.nativeWindows("Save").length, 0, "no dialog");
    assert.ok(
      statSync(`${target}.tvk`).mtimeMs > before,
      "the file was written again",
    );
    assert.ok(
      !readFileSync(`${target}.tvk`).equals(first),
      "with the second page",
    );
  });
});
