// Panel editing in the real window, with the X pointer and keyboard driven by xdotool: a right-click
// on a panel opens its menu, which enters panel editing; dragging the gutter between two tiers moves
// both panels and keeps the gap; a vertex dragged with Shift stays on one of its edges; a panel is
// split from its menu; the toolbar's Undo takes back each step; Escape leaves panel editing.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const LOCAL_STORAGE = {
  "tavrinok.language": "en",
  "tavrinok-tutorial-completed-v1": "true",
};
const ZOOM = 0.5;
const GUTTER_5MM = 28.351;

function writeSettings(folders) {
  const folder = path.join(folders.config, "org.brindlework.editor");
  mkdirSync(folder, { recursive: true });
  const settings = {
    theme: "light",
    canvasBackground: "light",
    canvasGrid: false,
    defaultPaper: "B5",
    defaultGutterMm: 5,
    previewSpread: true,
    previewLayout: "paged",
  };
  writeFileSync(
    path.join(folder, "app-settings.json"),
    `${JSON.stringify(settings, null, 2)}\n`,
  );
}

/** The panels' points, the edit mode, the selected panel, the open menu and the status. */
const STATE = `${EDITOR}
  const state = editor.getState();
  return {
    panels: Object.fromEntries((state.page.template?.panels ?? []).map((panel) => [panel.id, panel.points])),
    editMode: context.panelEdit.editMode,
    selectedPanel: context.selection.selectedPanelId,
    menuOpen: !!document.querySelector(".tvk-context-menu"),
    toolbar: !!document.querySelector(".tvk-panel-edit-toolbar"),
    status: state.status,
  };`;

const near = (actual, expected, tolerance, message) =>
  assert.ok(
    Math.abs(actual - expected) <= tolerance,
    `${message}: ${actual} is not within ${tolerance} of ${expected}`,
  );

describe("panel editing", () => {
  let session;
  let origin;
  const x = (n) => String(Math.round(n));
  const state = () => session.evaluate(STATE);

  /** Screen position of a page point. */
  async function screenOf([px, py]) {
    const stage = await session.evaluate(
      `const r = document.querySelector(".tvk-stage").getBoundingClientRect(); return { left: r.left, top: r.top };`,
    );
    return {
      x: origin.x + stage.left + px * ZOOM,
      y: origin.y + stage.top + py * ZOOM,
    };
  }

  /** Screen position of the centre of the element a script returns. */
  async function screenOfElement(script, ...args) {
    const r = await session.waitFor(
      `const element = (() => { ${script} })();
       if (!element) return null;
       const r = element.getBoundingClientRect();
       return r.width > 0 ? { x: r.left + r.width / 2, y: r.top + r.height / 2 } : null;`,
      {},
      ...args,
    );
    return { x: origin.x + r.x, y: origin.y + r.y };
  }

  async function click(at, button = "1") {
    session.xdotool("mousemove", x(at.x), x(at.y));
    await sleep(80);
    session.xdotool("click", button);
    await sleep(150);
  }

  const menuItem = (label) =>
    screenOfElement(
      `return [...document.querySelectorAll(".tvk-context-menu-item")].find((item) => item.textContent === arguments[0]);`,
      label,
    );

  /** Presses at `from`, moves in steps to `to` with a key held from after the press, and lets go. */
  async function drag(from, to, { steps = 8, key } = {}) {
    session.xdotool("mousemove", x(from.x), x(from.y));
    await sleep(80);
    session.xdotool("mousedown", "1");
    await sleep(80);
    if (key) session.xdotool("keydown", key);
    for (let i = 1; i <= steps; i += 1) {
      session.xdotool(
        "mousemove",
        x(from.x + ((to.x - from.x) * i) / steps),
        x(from.y + ((to.y - from.y) * i) / steps),
      );
      await sleep(40);
    }
    await sleep(120);
    session.xdotool("mouseup", "1");
    if (key) session.xdotool("keyup", key);
    await sleep(250);
  }

  let start;
  before(async () => {
    session = await launch({
      setup: writeSettings,
      localStorage: LOCAL_STORAGE,
    });
    await session.setWindowRect({ width: 1400, height: 900 });
    await session.waitFor(
      `return document.querySelector(".tvk-stage .tvk-template .tvk-panel-slot");`,
    );
    // Three tiers, 5 mm apart; the layout tool itself is covered by the template tests.
    await session.evaluate(
      `${EDITOR} return context.template.applyTemplate("3koma-01", "B5", 5).then(() => { editor.setZoom(${ZOOM}); return null; });`,
    );
    await session.waitFor(
      `${EDITOR} return editor.getState().page.template?.id === "3koma-01" && document.querySelectorAll(".tvk-panel-slot").length === 3 && editor.getState().project.editor.zoom === ${ZOOM};`,
    );
    await sleep(300);

    origin = await session.clientOrigin();
    start = (await state()).panels;
  });
  after(() => session?.close());

  test("a right-click on a panel selects it and opens its menu, which enters panel editing", async () => {
    await click(await screenOf([530, 745]), "3");
    const opened = await session.waitFor(
      `${EDITOR} return document.querySelector(".tvk-context-menu") && context.selection.selectedPanelId;`,
    );
    assert.equal(opened, "panel-2");
    const groups = await session.evaluate(
      `return [...document.querySelectorAll(".tvk-context-menu-group")].map((group) => group.getAttribute("aria-label"));`,
    );
    assert.deepEqual(groups, [
      "Image",
      "Panel layout",
      "Finish",
      "Edit",
      "Template",
    ]);

    await click(await menuItem("Edit panel shapes"));
    await session.waitFor(
      `return !!document.querySelector(".tvk-panel-edit-toolbar") && !document.querySelector(".tvk-context-menu");`,
    );
    const now = await state();
    assert.equal(now.editMode, true);
    assert.equal(now.status, "editor.status.panelEditOn");
    assert.equal(
      await session.evaluate(
        `return document.querySelectorAll(".tvk-edit-gutter").length;`,
      ),
      2,
    );
    assert.equal(
      await session.evaluate(
        `return document.querySelectorAll(".tvk-edit-vertex").length;`,
      ),
      4,
      "the selected panel's vertices",
    );
  });

  test("dragging the gutter between two tiers moves both panels and keeps the gap", async () => {
    // The upper gutter: between panel-1's bottom (y 523.4537) and panel-2's top (y 551.8048).
    const handle = await screenOfElement(
      `return [...document.querySelectorAll(".tvk-edit-gutter")].sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)[0];`,
    );
    await drag(handle, { x: handle.x, y: handle.y + 50 });
    const { panels } = await state();
    const bottomOf1 = panels["panel-1"][0][1];
    const topOf2 = panels["panel-2"][1][1];
    near(
      bottomOf1 - start["panel-1"][0][1],
      100,
      0.01,
      "panel-1's bottom edge moved 50 screen pixels at zoom 0.5",
    );
    near(
      topOf2 - start["panel-2"][1][1],
      100,
      0.01,
      "panel-2's top edge moved with it",
    );
    near(topOf2 - bottomOf1, GUTTER_5MM, 0.001, "the gutter keeps its width");
    assert.deepEqual(
      panels["panel-1"][1],
      start["panel-1"][1],
      "panel-1's top stays",
    );
    assert.deepEqual(
      panels["panel-2"][0],
      start["panel-2"][0],
      "panel-2's bottom stays",
    );
    assert.deepEqual(panels["panel-3"], start["panel-3"]);
    const file = await session.screenshot("panel-editing-gutter-dragged");
    console.log(`screenshot: ${file}`);
  });

  test("a vertex dragged with Shift stays on one of its two edges", async () => {
    // panel-2's bottom-left corner, pulled right and a little down: it slides along the bottom edge.
    const before = (await state()).panels;
    const corner = await screenOfElement(
      `return document.querySelector('.tvk-edit-vertex[aria-label="Vertex 1"]');`,
    );
    await drag(
      corner,
      { x: corner.x + 40, y: corner.y + 10 },
      { key: "shift" },
    );
    const { panels } = await state();
    const [cx, cy] = panels["panel-2"][0];
    assert.equal(
      cy,
      start["panel-2"][0][1],
      "the vertex keeps to the bottom edge",
    );
    near(
      cx - start["panel-2"][0][0],
      80,
      2,
      "and follows the pointer along it",
    );
    assert.deepEqual(
      panels["panel-2"].slice(1),
      before["panel-2"].slice(1),
      "the other corners stay",
    );
  });

  test("a panel split from its menu, each step taken back by the toolbar's Undo", async () => {
    const afterVertex = (await state()).panels;
    await click(await screenOf([530, 1170]), "3");
    await session.waitFor(
      `return !!document.querySelector(".tvk-context-menu");`,
    );
    await click(await menuItem("Split vertically (left / right)"));
    await session.waitFor(
      `${EDITOR} return editor.getState().page.template.panels.length === 4;`,
    );

    const undo = () =>
      screenOfElement(
        `return [...document.querySelectorAll(".tvk-panel-edit-toolbar button")].find((button) => button.textContent === "Undo");`,
      );
    await click(await undo());
    await session.waitFor(
      `${EDITOR} return editor.getState().page.template.panels.length === 3;`,
    );
    assert.deepEqual(
      (await state()).panels,
      afterVertex,
      "the split is undone",
    );

    await click(await undo());
    await session.waitFor(
      `${EDITOR} return editor.getState().page.template.panels[1].points[0][0] === arguments[0];`,
      {},
      start["panel-2"][0][0],
    );
    const beforeVertex = (await state()).panels;
    near(
      beforeVertex["panel-2"][1][1] - beforeVertex["panel-1"][0][1],
      GUTTER_5MM,
      0.001,
      "the vertex drag is undone, the gutter drag not yet",
    );
    assert.notDeepEqual(beforeVertex["panel-1"], start["panel-1"]);

    await click(await undo());
    await session.waitFor(
      `${EDITOR} return editor.getState().page.template.panels[0].points[0][1] === arguments[0];`,
      {},
      start["panel-1"][0][1],
    );
    assert.deepEqual(
      (await state()).panels,
      start,
      "the gutter drag is undone: the layout as applied",
    );
  });

  test("Escape leaves panel editing", async () => {
    assert.equal((await state()).editMode, true);
    session.xdotool("key", "Escape");
    await session.waitFor(
      `return !document.querySelector(".tvk-panel-edit-toolbar") && !document.querySelector(".tvk-edit-gutter");`,
    );
    const now = await state();
    assert.equal(now.editMode, false);
    assert.equal(now.status, "editor.status.panelEditOff");
    const file = await session.screenshot("panel-editing-done");
    console.log(`screenshot: ${file}`);
  });
});
