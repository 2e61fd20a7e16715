// The pages manager in the real window: pages added at both ends, renamed in place, duplicated,
// reordered by a pointer drag, locked, deleted through the native confirmation, the reading
// direction and cover switches, all checked in the document, and undo.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";
import {
  pixelPng,
  projectWithBackgrounds,
  writeProjectFile,
} from "./lib/projectFile.mjs";

/** The document's pages as [id, name, locked] once `condition` (over `r`) is true. */
const pagesWhen = (condition = "true") => `${EDITOR}
  const state = editor.getState();
  const r = {
    pages: state.project.pages.map((page) => [page.id, page.name ?? null, page.locked === true]),
    active: state.project.editor.activePageId,
    readingDirection: state.project.readingDirection,
    hasCover: state.project.hasCover,
    hasBackCover: state.project.hasBackCover,
    status: state.status,
  };
  return (${condition}) && r;`;

/** Each card's name and badges as the manager shows them, once `condition` (over `cards`) is true. */
const cardsWhen = (condition = "true") => `
  const cards = [...document.querySelectorAll(".tvk-page-list > .tvk-page-card")].map((card) =>
    [card.querySelector(".tvk-page-name")?.textContent, ...[...card.querySelectorAll(".tvk-page-badge")].map((badge) => badge.textContent)]);
  return (${condition}) && cards;`;

const card = (position) =>
  `.tvk-page-list > .tvk-page-card:nth-child(${position})`;
const ids = (r) => r.pages.map(([id]) => id);

async function doubleClick(session, selector) {
  await session.pointerActions([
    {
      type: "pointerMove",
      origin: await session.elementRef(selector),
      x: 0,
      y: 0,
    },
    { type: "pointerDown", button: 0 },
    { type: "pointerUp", button: 0 },
    { type: "pointerDown", button: 0 },
    { type: "pointerUp", button: 0 },
  ]);
}

describe("the pages manager", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1280, height: 900 });
    await session.waitFor(
      `return !!document.querySelector(".tvk-rail .tvk-icon-rail-pages");`,
    );
  });
  after(() => session?.close());

  test("adds, renames, duplicates, reorders, locks and deletes pages in the document, and undo brings them back", async () => {
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-pages)");
    assert.deepEqual(await session.waitFor(cardsWhen("cards.length === 1")), [
      ["Page 1", "Cover", "B5"],
    ]);
    const [first] = ids(await session.evaluate(pagesWhen()));
    assert.equal(
      await session.evaluate(
        `return document.querySelector('${card(1)} button[aria-label="Delete page"]').disabled;`,
      ),
      true,
    );

    await session.click(".tvk-page-add:last-of-type");
    await session.waitFor(pagesWhen("r.pages.length === 2"));
    await session.click(".tvk-page-add");
    const added = await session.waitFor(pagesWhen("r.pages.length === 3"));
    assert.equal(
      ids(added)[1],
      first,
      "one page before the first, one after it",
    );
    assert.equal(
      added.active,
      ids(added)[0],
      "the page added at the start is active",
    );
    assert.equal(added.status, "editor.status.pageAdded");
    const [start, , end] = ids(added);

    // Renamed in place: a double-click opens the field, Enter commits.
    await doubleClick(session, `${card(2)} .tvk-page-name`);
    const field = await session.element(`${card(2)} .tvk-page-name-input`);
    await session.command("POST", `/element/${field}/value`, {
      text: "Opening\uE007",
    });
    await session.waitFor(pagesWhen(`r.pages[1][1] === "Opening"`));

    await session.click(`${card(2)} button[aria-label="Duplicate page"]`);
    const duplicated = await session.waitFor(pagesWhen("r.pages.length === 4"));
    assert.deepEqual(
      duplicated.pages.map(([, name]) => name),
      [null, "Opening", "Opening", null],
    );
    assert.equal(
      duplicated.active,
      ids(duplicated)[2],
      "the copy follows its page and is active",
    );
    const copy = ids(duplicated)[2];

    // The last card dragged by its grip onto the first goes to the start.
    await session.dragOnto(
      `${card(4)} .tvk-page-grip`,
      `${card(1)} .tvk-page-grip`,
    );
    const dragged = await session.waitFor(
      pagesWhen(`r.pages[0][0] === "${end}"`),
    );
    assert.deepEqual(ids(dragged), [end, start, first, copy]);

    await session.click(`${card(3)} button[aria-label="Lock page"]`);
    const locked = await session.waitFor(pagesWhen("r.pages[2][2]"));
    assert.equal(locked.status, "editor.status.pageLocked");
    const lockedCard = await session.evaluate(`
      const card = document.querySelector('${card(3)}');
      return {
        className: card.className,
        gripShown: card.querySelector(".tvk-page-grip").getBoundingClientRect().width > 0,
        deleteDisabled: card.querySelector('button[aria-label="Delete page"]').disabled,
        lockMark: !!card.querySelector(".tvk-page-thumb-lock"),
        height: card.getBoundingClientRect().height,
      };`);
    assert.deepEqual(lockedCard, {
      className: "tvk-page-card is-locked",
      gripShown: false,
      deleteDisabled: true,
      lockMark: true,
      height: 135,
    });

    // Cancel in the native box keeps the page; OK deletes it.
    const remove = () =>
      session.click(`${card(2)} button[aria-label="Delete page"]`);
    assert.equal(await session.answerQuestion(remove, "Escape"), true);
    await session.evaluate(
      `await new Promise((r) => setTimeout(r, 300)); return null;`,
    );
    assert.equal((await session.evaluate(pagesWhen())).pages.length, 4);
    assert.equal(await session.answerQuestion(remove, "alt+o"), true);
    const removed = await session.waitFor(pagesWhen("r.pages.length === 3"));
    assert.deepEqual(ids(removed), [end, first, copy]);
    assert.equal(removed.status, "editor.status.pageRemoved");

    await session.click('.tvk-page-direction option[value="ltr"]');
    await session.click('.tvk-page-toggle input[aria-label="Use a cover"]');
    await session.click(
      '.tvk-page-toggle input[aria-label="Use a back cover"]',
    );
    const project = await session.waitFor(
      pagesWhen(
        `r.readingDirection === "ltr" && r.hasCover === false && r.hasBackCover === true`,
      ),
    );
    assert.equal(project.pages.length, 3);
    assert.deepEqual(
      await session.waitFor(cardsWhen(`cards[2].includes("Back cover")`)),
      [
        ["Page 1", "B5"],
        ["Opening", "B5"],
        ["Opening", "Back cover", "B5"],
      ],
    );
    await session.evaluate(
      `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); await new Promise((r) => setTimeout(r, 300)); return null;`,
    );
    await session.screenshot("pages-manager");

    // Undo: the deletion, then the drag; the switches and the lock are no undo steps.
    const undo = ".tvk-header-icon-btn:has(.tvk-icon-undo)";
    await session.click(undo);
    const restored = await session.waitFor(pagesWhen("r.pages.length === 4"));
    assert.deepEqual(ids(restored), [end, start, first, copy]);
    await session.click(undo);
    const undragged = await session.waitFor(
      pagesWhen(`r.pages[3][0] === "${end}"`),
    );
    assert.deepEqual(ids(undragged), [start, first, copy, end]);
    assert.equal(undragged.readingDirection, "ltr");
    assert.equal(undragged.hasBackCover, true);
  });
});

describe("the pages manager of a long project", () => {
  const PAGES = 200;
  let session;
  let scratch;
  before(async () => {
    scratch = mkdtempSync(path.join(tmpdir(), "brindlework-pages-"));
    const file = path.join(scratch, "long.tvk");
    // Each page its own small picture, so that every thumbnail has something to draw.
    writeProjectFile(
      file,
      projectWithBackgrounds(PAGES),
      Array.from({ length: PAGES }, (_, i) => ({
        path: `pages/page-${i + 1}/background.png`,
        bytes: pixelPng(8, 8, () => [i, 255 - i, 128]),
      })),
    );
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1280, height: 900 });
    await session.waitFor(
      `return !!window.__brindleworkEditor && !!document.querySelector(".tvk-rail .tvk-icon-rail-pages");`,
    );
    await session.evaluate(
      `${EDITOR} await editor.openProject(arguments[0]); return null;`,
      file,
    );
  });
  after(async () => {
    await session?.close();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });

  // The cards in the list, those the tool column shows whole (with their thumbnails drawn) and
  // those it shows at least in part.
  const shown = `
    const column = document.getElementById("tvk-tool-panel").getBoundingClientRect();
    const cards = [...document.querySelectorAll(".tvk-page-list > .tvk-page-card")];
    const inView = (card) => {
      const r = card.getBoundingClientRect();
      return r.top >= column.top && r.bottom <= column.bottom;
    };
    const inPart = (card) => {
      const r = card.getBoundingClientRect();
      return r.bottom > column.top && r.top < column.bottom;
    };
    const thumb = (card) => {
      const image = card.querySelector(".tvk-page-thumb-bg");
      return !!image && image.complete && image.naturalWidth > 0;
    };
    const r = {
      listed: cards.map((card) => card.dataset.pageId),
      seen: cards.filter(inView).map((card) => card.dataset.pageId),
      glimpsed: cards.filter(inPart).map((card) => card.dataset.pageId),
      drawn: cards.filter(inView).every(thumb),
      current: document.querySelector(".tvk-page-select[aria-current=true]")?.closest("li").dataset.pageId,
    };`;
  const shownWhen = (condition) => `${shown} return (${condition}) && r;`;
  const order = () =>
    session.evaluate(
      `${EDITOR} return editor.getState().project.pages.map((page) => page.id);`,
    );
  const scrollColumn = (to) =>
    session.evaluate(
      `const column = document.getElementById("tvk-tool-panel");
       column.scrollTop = arguments[0] === "end" ? column.scrollHeight : arguments[0];
       await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
       return null;`,
      to,
    );

  test("lists a window of the cards, follows the current page and scrolls to either end", async () => {
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-pages)");
    const opened = await session.waitFor(
      shownWhen(`r.seen[0] === "page-1" && r.drawn`),
    );
    assert.equal(opened.current, "page-1");
    assert.ok(
      opened.listed.length < 30,
      `${opened.listed.length} cards listed`,
    );
    assert.ok(!opened.listed.includes("page-200"));

    // A page made current elsewhere (here by the editor) is brought into view.
    await session.evaluate(
      `${EDITOR} editor.selectPage("page-120"); return null;`,
    );
    await session.waitFor(
      shownWhen(
        `r.current === "page-120" && r.seen.includes("page-120") && r.drawn`,
      ),
    );

    await scrollColumn("end");
    const end = await session.waitFor(
      shownWhen(`r.seen.at(-1) === "page-200" && r.drawn`),
    );
    assert.ok(!end.listed.includes("page-120"));
    assert.equal(
      await session.evaluate(
        `const button = document.querySelector(".tvk-page-add:last-of-type").getBoundingClientRect();
         return button.bottom <= document.getElementById("tvk-tool-panel").getBoundingClientRect().bottom;`,
      ),
      true,
      "the add button below the last card is in view",
    );

    // The manager opened again shows the current page.
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-layers)");
    await session.waitFor(`return !document.querySelector(".tvk-page-list");`);
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-pages)");
    await session.waitFor(shownWhen(`r.seen.includes("page-120") && r.drawn`));
  });

  test("a card dragged past the cards in view lands where the list has scrolled to", async () => {
    await scrollColumn(0);
    const start = await session.waitFor(shownWhen(`r.seen[0] === "page-1"`));
    const before = await order();
    const grip = await session.elementRef(
      `.tvk-page-card[data-page-id="page-2"] .tvk-page-grip`,
    );
    const bottom = await session.evaluate(
      `const column = document.getElementById("tvk-tool-panel").getBoundingClientRect();
       const grip = document.querySelector('.tvk-page-card[data-page-id="page-2"] .tvk-page-grip').getBoundingClientRect();
       return Math.round(column.bottom - 8 - (grip.top + grip.height / 2));`,
    );
    // Every frame until the button is let go: whether the lifted card is drawn, and where.
    await session.evaluate(`
      const column = document.getElementById("tvk-tool-panel");
      window.__liftedCard = [];
      let held = true;
      window.addEventListener("pointerup", () => (held = false), { capture: true, once: true });
      const sample = () => {
        if (!held) return;
        const card = document.querySelector('.tvk-page-card.is-dragging[data-page-id="page-2"]');
        const r = card?.getBoundingClientRect();
        const c = column.getBoundingClientRect();
        window.__liftedCard.push(r ? [Math.round(r.top - c.top), Math.round(c.bottom - r.bottom)] : null);
        requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
      return null;`);
    // Held at the column's lower edge, the list scrolls on under the card.
    await session.pointerActions([
      { type: "pointerMove", origin: grip, x: 0, y: 0 },
      { type: "pointerDown", button: 0 },
      { type: "pause", duration: 100 },
      ...Array.from({ length: 10 }, () => ({
        type: "pointerMove",
        origin: "pointer",
        x: 0,
        y: Math.round(bottom / 10),
        duration: 40,
      })),
      { type: "pause", duration: 3000 },
      { type: "pointerMove", origin: "pointer", x: 0, y: -60, duration: 100 },
      { type: "pause", duration: 300 },
      { type: "pointerUp", button: 0 },
    ]);
    // Dropped on a card that was not in the list when the drag began.
    const lastListed = Math.max(
      ...start.listed.map((id) => before.indexOf(id)),
    );
    const after = await session.waitFor(
      `${EDITOR} const pages = editor.getState().project.pages.map((page) => page.id);
       return pages.indexOf("page-2") > ${lastListed} && pages;`,
    );
    assert.deepEqual(
      after.filter((id) => id !== "page-2"),
      before.filter((id) => id !== "page-2"),
      "only the dragged page moved",
    );
    // Each frame's distance of the lifted card from the column's top and bottom edges, from the
    // lift to the release: it must never leave the list, however far the list scrolls.
    const lifted = await session.evaluate(`return window.__liftedCard;`);
    const from = lifted.findIndex((edges) => edges !== null);
    assert.ok(from >= 0, "the card was lifted");
    assert.ok(
      lifted.slice(from).every((edges) => edges !== null),
      `the lifted card stayed drawn while the list scrolled: ${JSON.stringify(lifted)}`,
    );
    // It lies where it was let go, by the column's lower edge.
    await session.waitFor(shownWhen(`r.glimpsed.includes("page-2")`));
  });

  test("the keyboard moves a card further than the cards in view, one place per arrow", async () => {
    await scrollColumn(0);
    await session.waitFor(shownWhen(`r.seen[0] === "page-1"`));
    const before = await order();
    const moved = before[2];
    await session.evaluate(
      `document.querySelector('.tvk-page-card[data-page-id="${moved}"] .tvk-page-grip').focus(); return null;`,
    );
    // Each arrow waits for the list to stop scrolling, as a person watching it would.
    const settled = `
      const column = document.getElementById("tvk-tool-panel");
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      for (let still = 0, last = -1; still < 5; ) {
        await frame();
        still = column.scrollTop === last ? still + 1 : 0;
        last = column.scrollTop;
      }
      return null;`;
    const STEPS = 25;
    await session.pressKeys([" "], { pauseMs: 60 });
    for (let i = 0; i < STEPS; i++) {
      await session.pressKeys(["\uE015"], { pauseMs: 60 });
      await session.evaluate(settled);
    }
    await session.pressKeys([" "], { pauseMs: 60 });
    const after = await session.waitFor(
      `${EDITOR} const pages = editor.getState().project.pages.map((page) => page.id);
       return pages.indexOf(${JSON.stringify(moved)}) !== 2 && pages;`,
    );
    const expected = before.filter((id) => id !== moved);
    expected.splice(2 + STEPS, 0, moved);
    assert.deepEqual(after, expected);
    const landed = await session.waitFor(
      shownWhen(`r.seen.includes(${JSON.stringify(moved)})`),
    );
    assert.ok(landed.listed.length < 30);
    assert.equal(
      await session.evaluate(
        `return document.activeElement.closest(".tvk-page-card")?.dataset.pageId ?? null;`,
      ),
      moved,
      "the focus stays on the moved card's grip",
    );
  });
});
