// The layers panel in the real window: text layers made with the text tool, reordered by a pointer
// drag and a move button, hidden, locked and deleted, all in the document, and undo.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";

/**
 * What the document holds once `condition` (over `r`) is true: the active page's layers bottom
 * first as [text, hidden, locked], the selected texts and the status.
 */
const layersWhen = (condition = "true") => `${EDITOR}
  const state = editor.getState();
  const r = {
    layers: state.page.layers.map((layer) => [layer.text, layer.hidden === true, layer.locked === true]),
    selected: state.selectedIds.map((id) => state.page.layers.find((layer) => layer.id === id)?.text),
    status: state.status,
  };
  return (${condition}) && r;`;

/** The rows' labels as the panel shows them, top first, once `condition` (over `rows`) is true. */
const rowsWhen = (condition = "true") => `
  const rows = [...document.querySelectorAll(".tvk-layer-list .tvk-layer-row")].map((row) => row.querySelector(".tvk-layer-name").textContent);
  return (${condition}) && rows;`;

// Rows are found by their grip, whose accessible name holds the row's label.
const rowOf = (label) =>
  `.tvk-layer-row:has(> .tvk-layer-grip[aria-label="Drag to reorder: ${label}"])`;

async function insertText(session, text) {
  await session.click(".tvk-text-area");
  await session.command(
    "POST",
    `/element/${await session.element(".tvk-text-area")}/value`,
    { text },
  );
  await session.click(".tvk-text-insert");
  await session.waitFor(
    `${EDITOR} return editor.getState().page.layers.some((layer) => layer.text === arguments[0]);`,
    {},
    text,
  );
  // A click on the empty stage, beside the page, ends the selection, so the next text is a new layer.
  const viewport = await session.evaluate(
    `const r = document.querySelector(".tvk-viewport").getBoundingClientRect(); return { width: r.width, height: r.height };`,
  );
  await pointerClick(session, ".tvk-viewport", {
    x: 12 - Math.floor(viewport.width / 2),
    y: 12 - Math.floor(viewport.height / 2),
  });
  await session.waitFor(
    `${EDITOR} return editor.getState().selectedIds.length === 0 && document.querySelector(".tvk-text-area").value === "";`,
  );
}

/** A left click at an offset from an element's centre; with `shift`, Shift is held through it. */
async function pointerClick(
  session,
  selector,
  { x = 0, y = 0, shift = false } = {},
) {
  const pointer = [
    { type: "pointerMove", origin: await session.elementRef(selector), x, y },
    { type: "pointerDown", button: 0 },
    { type: "pointerUp", button: 0 },
    { type: "pause", duration: 0 },
  ];
  const keys = shift
    ? [
        { type: "keyDown", value: "\uE008" },
        { type: "pause", duration: 0 },
        { type: "pause", duration: 0 },
        { type: "keyUp", value: "\uE008" },
      ]
    : [];
  await session.command("POST", "/actions", {
    actions: [
      {
        type: "pointer",
        id: "mouse",
        parameters: { pointerType: "mouse" },
        actions: pointer,
      },
      ...(shift ? [{ type: "key", id: "keyboard", actions: keys }] : []),
    ],
  });
  await session.command("DELETE", "/actions");
}

describe("the layers panel", () => {
  let session;
  before(async () => {
    session = await launch({
      localStorage: {
        "tavrinok.language": "en",
        "tavrinok-tutorial-completed-v1": "true",
      },
    });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(
      `return !!document.querySelector(".tvk-rail .tvk-icon-rail-layers");`,
    );
  });
  after(() => session?.close());

  test("reorders, hides, locks and deletes text layers in the document, and undo brings them back", async () => {
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-text)");
    await session.waitFor(
      `return !!document.querySelector(".tvk-text-tool .tvk-text-area");`,
    );
    for (const text of ["one", "two", "three"]) await insertText(session, text);

    await session.click(".tvk-rail-item:has(.tvk-icon-rail-layers)");
    assert.deepEqual(await session.waitFor(rowsWhen("rows.length === 3")), [
      "three",
      "two",
      "one",
    ]);

    // The bottom row dragged by its grip onto the top row goes to the top of the stack.
    await session.dragOnto(
      `${rowOf("one")} .tvk-layer-grip`,
      `${rowOf("three")} .tvk-layer-grip`,
    );
    assert.deepEqual(await session.waitFor(rowsWhen(`rows[0] === "one"`)), [
      "one",
      "three",
      "two",
    ]);
    assert.deepEqual(
      (await session.evaluate(layersWhen())).layers.map(([text]) => text),
      ["two", "three", "one"],
    );

    await session.click(`${rowOf("one")} button[aria-label="Send backward"]`);
    await session.waitFor(rowsWhen(`rows[0] === "three"`));
    // A plain click selects one row, Shift+click adds another.
    await session.click(`${rowOf("two")} .tvk-layer-row-main`);
    await pointerClick(session, `${rowOf("three")} .tvk-layer-row-main`, {
      shift: true,
    });
    assert.deepEqual(
      (await session.waitFor(layersWhen(`r.selected.length === 2`))).selected,
      ["two", "three"],
    );

    await session.click(`${rowOf("two")} button[aria-label="Hide"]`);
    await session.click(`${rowOf("three")} button[aria-label="Lock"]`);
    const flagged = await session.waitFor(layersWhen(`r.layers[2][2]`));
    assert.deepEqual(flagged.layers, [
      ["two", true, false],
      ["one", false, false],
      ["three", false, true],
    ]);
    assert.deepEqual(
      flagged.selected,
      ["three"],
      "hiding drops the layer from the selection",
    );
    const look = await session.evaluate(`${EDITOR}
      const two = editor.getState().page.layers[0];
      const row = (label) => document.querySelector('.tvk-layer-grip[aria-label="Drag to reorder: ' + label + '"]').closest(".tvk-layer-row");
      return {
        onStage: !!document.querySelector('[data-layer-id="' + two.id + '"]'),
        hiddenRow: row("two").className,
        hiddenOpacity: getComputedStyle(row("two").querySelector(".tvk-layer-name")).opacity,
        lockedDelete: row("three").querySelector('button[aria-label="Delete"]').disabled,
        rowHeight: row("one").getBoundingClientRect().height,
      };`);
    assert.deepEqual(look, {
      onStage: false,
      hiddenRow: "tvk-layer-row is-hidden",
      hiddenOpacity: "0.35",
      lockedDelete: true,
      rowHeight: 50,
    });

    await session.click(`${rowOf("one")} button[aria-label="Delete"]`);
    const removed = await session.waitFor(layersWhen(`r.layers.length === 2`));
    assert.deepEqual(removed.layers, [
      ["two", true, false],
      ["three", false, true],
    ]);
    assert.equal(removed.status, "editor.status.layerRemoved");
    assert.deepEqual(await session.evaluate(rowsWhen()), ["three", "two"]);
    await session.evaluate(
      `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); await new Promise((r) => setTimeout(r, 300)); return null;`,
    );
    await session.screenshot("layers-panel");

    // Undo: the deletion first (the flags stay as they were then), then the button move, then the drag.
    const undo = ".tvk-header-icon-btn:has(.tvk-icon-undo)";
    await session.click(undo);
    const restored = await session.waitFor(layersWhen(`r.layers.length === 3`));
    assert.deepEqual(restored.layers, [
      ["two", true, false],
      ["one", false, false],
      ["three", false, true],
    ]);
    await session.click(undo);
    await session.waitFor(layersWhen(`r.layers[2][0] === "one"`));
    await session.click(undo);
    const original = await session.waitFor(
      layersWhen(`r.layers[0][0] === "one"`),
    );
    assert.deepEqual(
      original.layers.map(([text]) => text),
      ["one", "two", "three"],
    );
    assert.deepEqual(await session.waitFor(rowsWhen(`rows[0] === "three"`)), [
      "three",
      "two",
      "one",
    ]);
  });
});
