// The spread preview in the real window: a 40-page right-to-left project opens at its cover, the
// arrow keys typed through xdotool turn the spreads (the left one forward), the pictures of the
// shown pages arrive, and Escape closes the reader without touching the document.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launchWithProject } from "./lib/harness.mjs";
import { projectWithBackgrounds } from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function project() {
  const base = projectWithBackgrounds(40);
  const pages = base.pages.map(({ backgroundFile: _none, ...page }) => page);
  return { ...base, pages, editor: { ...base.editor, activePageId: "page-1" } };
}

/** What the reader shows: the counter and the pages of the current spread, left to right. */
const SHOWN = `
  const dialog = document.querySelector(".tvk-spread-dialog");
  if (!dialog) return null;
  const pages = [...dialog.querySelectorAll(".tvk-spread-slide.is-current .tvk-plain-page")].map((figure) => figure.dataset.pageId);
  const pictures = [...dialog.querySelectorAll(".tvk-spread-slide.is-current img.tvk-spread-image")].filter((img) => img.complete && img.naturalWidth > 0).length;
  return { counter: dialog.querySelector(".tvk-spread-counter").textContent, pages, pictures };`;

describe("the spread preview", () => {
  let session;
  before(async () => {
    session = await launchWithProject({
      file: "volume.tvk",
      project: project(),
      windowRect: { width: 1280, height: 800 },
      timeout: 30000,
    });
  });
  after(() => session?.close());

  /** Types a key into the program's window and waits out the reader's turn lockout. */
  async function press(key) {
    session.xdotool("key", "--clearmodifiers", key);
    await sleep(400);
  }

  test("opens a 40-page project at the cover and turns its spreads with the keys; Escape closes it", async () => {
    await session.click("button:has(.tvk-icon-preview)");
    await session.waitFor(
      `return !!document.querySelector('.tvk-spread-dialog[aria-modal="true"]');`,
    );
    let shown = await session.waitFor(
      `const shown = (() => { ${SHOWN} })(); return shown && shown.pictures === shown.pages.length && shown;`,
      { timeout: 20000 },
    );
    assert.deepEqual(shown, {
      counter: "1 / 21",
      pages: ["page-1"],
      pictures: 1,
    });

    // Right to left: ArrowLeft goes on, ArrowRight goes back; a pair stands with its earlier page on the right.
    await press("Left");
    await press("Left");
    shown = await session.waitFor(
      `const shown = (() => { ${SHOWN} })(); return shown && shown.pictures === 2 && shown;`,
      { timeout: 20000 },
    );
    assert.deepEqual(shown, {
      counter: "3 / 21",
      pages: ["page-5", "page-4"],
      pictures: 2,
    });
    await press("Right");
    shown = await session.evaluate(SHOWN);
    assert.deepEqual(
      [shown.counter, shown.pages],
      ["2 / 21", ["page-3", "page-2"]],
    );

    // Seeking to the last spread, then the keys stop at the end.
    await session.evaluate(`
      const seek = document.querySelector(".tvk-spread-seekbar");
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(seek, "21");
      seek.dispatchEvent(new Event("input", { bubbles: true }));
      return null;`);
    await sleep(400);
    await press("Left");
    shown = await session.waitFor(
      `const shown = (() => { ${SHOWN} })(); return shown && shown.pictures === 1 && shown;`,
      { timeout: 20000 },
    );
    assert.deepEqual(shown, {
      counter: "21 / 21",
      pages: ["page-40"],
      pictures: 1,
    });

    await press("Escape");
    await session.waitFor(
      `return !document.querySelector(".tvk-spread-dialog");`,
    );
    const state = await session.evaluate(
      `${EDITOR} return { spreadOpen: context.dialogs.openOverlays.includes("spreadPreview"), active: editor.page.id, canUndo: editor.canUndo };`,
    );
    assert.deepEqual(state, {
      spreadOpen: false,
      active: "page-1",
      canUndo: false,
    });
  });
});
