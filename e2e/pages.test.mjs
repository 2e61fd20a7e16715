// The pages manager in the real window: pages added at both ends, renamed in place, duplicated,
// reordered by a pointer drag, locked, deleted through the native confirmation, the reading
// direction and cover switches, all checked in the document, and undo.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";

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
