// Layer gestures on the stage in the real window, with the X pointer driven by xdotool: selecting
// by a click, the move threshold, snapping to the page edge with its guide (and Alt switching it
// off), scaling and rotating by the handles and cropping a picture by a corner, each one undo step.
// The project is a fixture opened from the command line.
import assert from "node:assert/strict";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";
import { noisePng, writeProjectFile } from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const ZOOM = 0.5;

function fixtureProject() {
  const page = {
    id: "page-1",
    canvas: { width: 1066, height: 1491 },
    // One panel along the bottom holding a 400 × 300 picture, clear of the layers above it.
    template: {
      id: "custom",
      panels: [
        {
          id: "panel-1",
          points: [
            [0, 1100],
            [1066, 1100],
            [1066, 1491],
            [0, 1491],
          ],
          imageFile: "pages/page-1/panels/panel-1.png",
          imageWidth: 400,
          imageHeight: 300,
          offsetX: 100,
          offsetY: 1150,
          scale: 1,
          rotation: 0,
        },
      ],
    },
    layers: [
      {
        id: "t1",
        type: "text",
        name: "Hello",
        x: 300,
        y: 300,
        scale: 1,
        rotation: 0,
        text: "Hello",
        font: "sans-serif",
        size: 64,
        fill: "#161616",
        stroke: "#ffffff",
        strokeWidth: 4,
        orientation: "horizontal",
        align: "start",
        lineJoin: "round",
      },
      {
        id: "i1",
        type: "image",
        name: "Picture",
        x: 600,
        y: 900,
        scale: 1,
        rotation: 0,
        width: 200,
        height: 100,
        imageFile: "pages/page-1/images/i1.png",
      },
    ],
  };
  return {
    format: "tavrinok-studio",
    version: 3,
    requiredPacks: [],
    pages: [page],
    readingDirection: "rtl",
    editor: {
      zoom: ZOOM,
      exportFormat: "png",
      form: {
        text: "",
        font: "sans-serif",
        size: 64,
        fill: "#ffffff",
        stroke: "#171717",
        strokeWidth: 6,
        orientation: "horizontal",
        align: "start",
        lineJoin: "round",
      },
      effectColor: "#161616",
      effectOutlineColor: "#ffffff",
      effectOutlineWidth: 3,
      activePageId: "page-1",
    },
  };
}

/** The layer's geometry, the selection and the number of undo steps. */
const STATE = `${EDITOR}
  const state = editor.getState();
  const layer = (id) => {
    const l = state.page.layers.find((candidate) => candidate.id === id);
    return l && { x: l.x, y: l.y, scale: l.scale, scaleY: l.scaleY, rotation: l.rotation, size: l.size, crop: l.crop };
  };
  const panel = state.page.template?.panels[0];
  const placement = panel && { offsetX: panel.offsetX, offsetY: panel.offsetY, scale: panel.scale, scaleY: panel.scaleY, rotation: panel.rotation, crop: panel.crop };
  return { panel: panel && { offsetX: panel.offsetX, offsetY: panel.offsetY }, placement, t1: layer("t1"), i1: layer("i1"), selected: state.selectedIds, steps: editor.history.heldSnapshots().length, canRedo: state.canRedo };`;

describe("layer gestures on the stage", () => {
  let session;
  let origin;
  const x = (n) => String(Math.round(n));

  /** Screen position of a page point. */
  async function screenOf(point) {
    const stage = await session.evaluate(
      `const r = document.querySelector(".tvk-stage").getBoundingClientRect(); return { left: r.left, top: r.top };`,
    );
    return {
      x: origin.x + stage.left + point.x * ZOOM,
      y: origin.y + stage.top + point.y * ZOOM,
    };
  }

  /** Screen position of an element's centre. */
  async function screenOfElement(selector) {
    const r = await session.evaluate(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
      selector,
    );
    return { x: origin.x + r.x, y: origin.y + r.y };
  }

  /**
   * Presses at `from`, moves in steps to `to` (with a key held from after the press when `key` is
   * set), runs `whileHeld` before letting go, and waits for the page to settle.
   */
  async function drag(from, to, { steps = 8, key, whileHeld } = {}) {
    session.xdotool("mousemove", x(from.x), x(from.y));
    await sleep(60);
    session.xdotool("mousedown", "1");
    await sleep(60);
    if (key) session.xdotool("keydown", key);
    for (let i = 1; i <= steps; i += 1) {
      session.xdotool(
        "mousemove",
        x(from.x + ((to.x - from.x) * i) / steps),
        x(from.y + ((to.y - from.y) * i) / steps),
      );
      await sleep(30);
    }
    await sleep(120);
    const seen = whileHeld ? await whileHeld() : undefined;
    session.xdotool("mouseup", "1");
    if (key) session.xdotool("keyup", key);
    await sleep(200);
    return seen;
  }

  const state = () => session.evaluate(STATE);

  before(async () => {
    session = await launch({
      // A first start keeps the command-line path for the page's first load; the tour is closed below.
      firstStart: true,
      setup: (folders) =>
        writeProjectFile(
          path.join(folders.home, "gestures.tvk"),
          fixtureProject(),
          [
            { path: "pages/page-1/images/i1.png", bytes: noisePng(200, 100) },
            {
              path: "pages/page-1/panels/panel-1.png",
              bytes: noisePng(400, 300),
            },
          ],
        ),
      args: (folders) => [path.join(folders.home, "gestures.tvk")],
    });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(
      `return document.title.startsWith("gestures.tvk") && !document.querySelector(".tvk-loading") && document.querySelectorAll(".tvk-stage .tvk-layer").length === 2;`,
      { timeout: 30000 },
    );
    await session.waitFor(
      `return !!document.querySelector(".tutorial-close");`,
    );
    // Something of the tour covers its own button from WebDriver's click; the button's action is what counts.
    await session.evaluate(
      `document.querySelector(".tutorial-close").click(); return null;`,
    );
    await session.waitFor(`return !document.querySelector(".tutorial-close");`);
    await session.waitFor(
      `return !!document.querySelector('.tvk-layer[data-layer-id="i1"] img') && !!document.querySelector('[data-panel-id="panel-1"] img');`,
    );

    origin = await session.clientOrigin();
  });
  after(() => session?.close());

  test("a click selects the layer under the pointer and shows its handles", async () => {
    const at = await screenOfElement('.tvk-layer[data-layer-id="t1"]');
    session.xdotool("mousemove", x(at.x), x(at.y), "click", "1");
    const shown = await session.waitFor(
      `return document.querySelector('.tvk-layer-handles[data-handles-for="t1"] .tvk-layer-handle-rotate') && [...document.querySelectorAll(".tvk-layer-handles")].map((h) => h.dataset.handlesFor);`,
    );
    assert.deepEqual(shown, ["t1"]);
    assert.deepEqual((await state()).selected, ["t1"]);

    const picture = await screenOfElement('.tvk-layer[data-layer-id="i1"]');
    session.xdotool("mousemove", x(picture.x), x(picture.y), "click", "1");
    await session.waitFor(
      `return document.querySelector('.tvk-layer-handles[data-handles-for="i1"] .tvk-stretch-handle.is-r');`,
    );
    assert.deepEqual((await state()).selected, ["i1"]);
    assert.equal((await state()).steps, 0, "selecting records no step");
  });

  test("a 3 px jitter changes nothing and records nothing; a 4 px drag moves, as one step", async () => {
    const start = await screenOf({ x: 600, y: 900 });
    await drag(start, { x: start.x + 3, y: start.y }, { steps: 3 });
    let now = await state();
    assert.deepEqual([now.i1.x, now.i1.y, now.steps], [600, 900, 0]);

    await drag(start, { x: start.x + 4, y: start.y }, { steps: 2 });
    now = await state();
    assert.equal(now.i1.x, 600 + 4 / ZOOM);
    assert.equal(now.i1.y, 900);
    assert.equal(now.steps, 1);
  });

  test("a left edge dragged within 6 screen pixels of the page edge snaps with a vertical guide; with Alt it does not", async () => {
    const before = await state();
    // The picture's left edge lies at x − 100; bring it 5 screen pixels (10 page pixels) from the page's edge.
    const from = await screenOf({ x: before.i1.x, y: before.i1.y });
    const to = { x: from.x - (before.i1.x - 100 - 10) * ZOOM, y: from.y };
    const guides = await drag(from, to, {
      whileHeld: () =>
        session.evaluate(
          `return [...document.querySelectorAll(".tvk-layer-align-layer .tvk-align-guide")].map((g) => [g.dataset.axis, +g.getAttribute("x1"), +g.getAttribute("y1"), +g.getAttribute("y2")]);`,
        ),
    });
    const page = await session.evaluate(
      `return document.querySelector(".tvk-stage").getBoundingClientRect().height;`,
    );
    assert.deepEqual(
      guides,
      [["x", 0, 0, page]],
      "one vertical guide on the page's left edge, over its height",
    );
    let now = await state();
    assert.equal(now.i1.x, 100, "the left edge lies on the page edge");
    assert.equal(now.steps, before.steps + 1);
    assert.equal(
      await session.evaluate(
        `return document.querySelectorAll(".tvk-align-guide").length;`,
      ),
      0,
      "guides go with the release",
    );

    // Back out, then the same approach with Alt held.
    await drag(
      await screenOf({ x: 100, y: now.i1.y }),
      await screenOf({ x: 400, y: now.i1.y }),
    );
    now = await state();
    const alt = await screenOf({ x: now.i1.x, y: now.i1.y });
    await drag(
      alt,
      { x: alt.x - (now.i1.x - 100 - 10) * ZOOM, y: alt.y },
      { key: "alt" },
    );
    now = await state();
    assert.equal(
      now.i1.x,
      110,
      "with Alt the edge stays 10 page pixels from the page edge",
    );
    assert.equal(now.steps, before.steps + 3);
  });

  test("the scale and rotate handles scale and rotate the picture, one step each", async () => {
    let before = await state();
    const handle = await screenOfElement(
      '.tvk-layer-handles[data-handles-for="i1"] .tvk-layer-handle-scale',
    );
    const centre = await screenOf({ x: before.i1.x, y: before.i1.y });
    // Half as far again from the centre: one and a half times the scale.
    await drag(
      handle,
      {
        x: centre.x + (handle.x - centre.x) * 1.5,
        y: centre.y + (handle.y - centre.y) * 1.5,
      },
      { key: "alt" },
    );
    let now = await state();
    assert.ok(Math.abs(now.i1.scale - 1.5) < 0.02, `scale ${now.i1.scale}`);
    assert.equal(now.steps, before.steps + 1);

    before = now;
    const rotate = await screenOfElement(
      '.tvk-layer-handles[data-handles-for="i1"] .tvk-layer-handle-rotate',
    );
    // From straight above the centre to straight right of it: a quarter turn clockwise.
    const radius = centre.y - rotate.y;
    await drag(
      rotate,
      { x: centre.x + radius, y: centre.y + 3 },
      { steps: 12 },
    );
    now = await state();
    assert.equal(now.i1.rotation, 90, "snapped to the quarter turn");
    assert.equal(now.steps, before.steps + 1);
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-rotation-readout")?.textContent;`,
      ),
      "90°",
    );

    // Rotated back by undo, which takes one gesture at a time.
    await session.evaluate(`${EDITOR} editor.undo(); return null;`);
    now = await state();
    assert.equal(now.i1.rotation, 0);
    assert.ok(Math.abs(now.i1.scale - 1.5) < 0.02);
  });

  test("a corner handle of the crop frame crops the picture in place, as one step", async () => {
    // Undo emptied the selection: a click selects the picture again.
    const picture = await screenOfElement('.tvk-layer[data-layer-id="i1"]');
    session.xdotool("mousemove", x(picture.x), x(picture.y), "click", "1");
    await session.waitFor(
      `return document.querySelector('.tvk-layer-handles[data-handles-for="i1"] .tvk-layer-handle-crop');`,
    );
    const before = await state();
    await session.click(
      '.tvk-layer-handles[data-handles-for="i1"] .tvk-layer-handle-crop',
    );
    await session.waitFor(
      `return document.querySelector('.tvk-layer-crop-view[data-crop-layer-id="i1"] .tvk-crop-handle.is-tl');`,
    );
    // The dragged corner follows the pointer: press a pixel inside the frame's corner, on its grip.
    const frame = await session.evaluate(
      `const r = document.querySelector(".tvk-crop-window").getBoundingClientRect(); return { x: r.left, y: r.top };`,
    );
    const press = { x: origin.x + frame.x + 1, y: origin.y + frame.y + 1 };
    const scale = before.i1.scale;
    // 21 and 11 screen pixels from the corner: 42 × 22 page pixels, 42 / scale × 22 / scale artwork pixels.
    await drag(press, { x: press.x + 20, y: press.y + 10 }, { key: "alt" });
    const now = await state();
    assert.ok(now.i1.crop, "the picture has a crop");
    const near = (a, b) => Math.abs(a - b) < 2;
    assert.ok(
      near(now.i1.crop.x, 42 / scale) && near(now.i1.crop.y, 22 / scale),
      JSON.stringify(now.i1.crop),
    );
    assert.ok(
      near(now.i1.crop.width, 200 - 42 / scale) &&
        near(now.i1.crop.height, 100 - 22 / scale),
      JSON.stringify(now.i1.crop),
    );
    // The visible part stays where it was: the centre moves by half the cut.
    assert.ok(
      near(now.i1.x, before.i1.x + 21) && near(now.i1.y, before.i1.y + 11),
      `${now.i1.x}, ${now.i1.y}`,
    );

    await session.click(".tvk-crop-done");
    await session.waitFor(
      `return !document.querySelector(".tvk-layer-crop-view") && document.querySelector('.tvk-layer[data-layer-id="i1"] .tvk-layer-clip');`,
    );
    await session.evaluate(`${EDITOR} editor.undo(); return null;`);
    // One undo brings back the picture as it was before the whole drag.
    assert.deepEqual((await state()).i1, before.i1);
  });

  test("a panel's picture pans inside its panel with the pointer, as one step", async () => {
    const before = await state();
    assert.deepEqual(before.panel, { offsetX: 100, offsetY: 1150 });
    // From the picture's centre, 30 screen pixels right and 10 down: 60 and 20 page pixels.
    const from = await screenOf({ x: 300, y: 1300 });
    await drag(from, { x: from.x + 30, y: from.y + 10 });
    const now = await state();
    assert.deepEqual(now.panel, { offsetX: 160, offsetY: 1170 });
    assert.equal(now.canRedo, false);
    await session.evaluate(`${EDITOR} editor.undo(); return null;`);
    assert.deepEqual(
      (await state()).panel,
      before.panel,
      "one undo takes the whole pan back",
    );
  });

  /** Selects the panel by a click on its picture and waits for its controls. */
  async function selectPanel() {
    const at = await screenOf({ x: 300, y: 1300 });
    session.xdotool("mousemove", x(at.x), x(at.y), "click", "1");
    await session.waitFor(
      `return document.querySelector('.tvk-panel-controls[data-controls-for="panel-1"] .tvk-panel-rotate');`,
    );
  }
  const undo = () => session.evaluate(`${EDITOR} editor.undo(); return null;`);
  const near = (a, b, within) => Math.abs(a - b) <= within;

  test("the panel controls scale the picture about the panel's centre and rotate it, one step each", async () => {
    // The panel's foot (and its scale handle) lies below the window: pan the page up with Space held.
    const grip = await screenOf({ x: 900, y: 700 });
    session.xdotool("keydown", "space");
    await drag(grip, { x: grip.x, y: grip.y - 200 });
    session.xdotool("keyup", "space");
    await sleep(100);
    await selectPanel();
    const before = await state();
    // WebDriver hands absent fields back as null.
    assert.deepEqual(before.placement, {
      offsetX: 100,
      offsetY: 1150,
      scale: 1,
      scaleY: null,
      rotation: 0,
      crop: null,
    });
    // The panel's box runs from y 1100 to the page's foot; its centre is the pivot.
    const centre = await screenOf({ x: 533, y: 1295.5 });
    const handle = await screenOfElement(
      '.tvk-panel-controls[data-controls-for="panel-1"] .tvk-panel-scale',
    );
    // Three quarters of the way from the centre: three quarters of the scale, the panel's centre fixed.
    await drag(
      handle,
      {
        x: centre.x + (handle.x - centre.x) * 0.75,
        y: centre.y + (handle.y - centre.y) * 0.75,
      },
      { key: "alt" },
    );
    let now = await state();
    assert.ok(
      near(now.placement.scale, 0.75, 0.01),
      `scale ${now.placement.scale}`,
    );
    const ratio = now.placement.scale;
    assert.ok(
      near(now.placement.offsetX, 533 - 433 * ratio, 0.01) &&
        near(now.placement.offsetY, 1295.5 - 145.5 * ratio, 0.01),
      JSON.stringify(now.placement),
    );
    assert.equal(now.canRedo, false);

    const rotate = await screenOfElement(
      '.tvk-panel-controls[data-controls-for="panel-1"] .tvk-panel-rotate',
    );
    // From straight above the centre to straight right of it: a quarter turn, snapped.
    await drag(
      rotate,
      { x: centre.x + (centre.y - rotate.y), y: centre.y + 3 },
      { steps: 12 },
    );
    now = await state();
    assert.equal(now.placement.rotation, 90);
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-panel-handle-rotation")?.textContent;`,
      ),
      "90°",
    );

    await undo();
    assert.equal(
      (await state()).placement.rotation,
      0,
      "one undo takes the whole turn back",
    );
    await undo();
    assert.deepEqual(
      (await state()).placement,
      before.placement,
      "and the next the whole scaling",
    );
  });

  test("a corner of the crop frame crops the panel's picture in place; Escape finishes; one step", async () => {
    await selectPanel();
    const before = await state();
    await session.click(
      '.tvk-panel-controls[data-controls-for="panel-1"] .tvk-panel-crop',
    );
    await session.waitFor(
      `return document.querySelector('.tvk-panel-crop-overlay[data-crop-panel-id="panel-1"] .tvk-crop-handle.is-tl');`,
    );
    const frame = await session.evaluate(
      `const r = document.querySelector(".tvk-panel-crop-overlay .tvk-crop-window").getBoundingClientRect(); return { x: r.left, y: r.top };`,
    );
    const press = { x: origin.x + frame.x + 1, y: origin.y + frame.y + 1 };
    // 20 and 10 screen pixels: 40 × 20 picture pixels at scale 1 and zoom 0.5.
    await drag(press, { x: press.x + 20, y: press.y + 10 }, { key: "alt" });
    const now = await state();
    const crop = now.placement.crop;
    assert.ok(
      crop &&
        near(crop.x, 42, 2.5) &&
        near(crop.y, 22, 2.5) &&
        near(crop.x + crop.width, 400, 1e-6) &&
        near(crop.y + crop.height, 300, 1e-6),
      JSON.stringify(crop),
    );
    assert.deepEqual(
      [now.placement.offsetX, now.placement.offsetY, now.placement.scale],
      [100, 1150, 1],
      "cropping hides part of the picture in place",
    );
    assert.equal(now.canRedo, false);
    // The slot's picture shows only the crop.
    assert.match(
      await session.evaluate(
        `return document.querySelector('[data-panel-id="panel-1"] .tvk-panel-image').style.clipPath;`,
      ),
      /^inset\(/,
    );

    session.xdotool("key", "Escape");
    await session.waitFor(
      `return !document.querySelector(".tvk-panel-crop-overlay") && document.querySelector('.tvk-panel-controls[data-controls-for="panel-1"]');`,
    );
    await undo();
    assert.deepEqual(
      (await state()).placement,
      before.placement,
      "one undo takes the whole crop back",
    );
  });

  test("the tip handle of a bubble's tail follows the pointer, hiding the other buttons while it runs, as one step", async () => {
    // speech-round with an outline of 10 is 334 × 234 artwork pixels; its default tail's tip lies at (240.48, 276.12).
    await session.evaluate(`${EDITOR}
      editor.setLayers((layers) => [...layers, { id: "b1", type: "image", name: "Bubble", x: 800, y: 400, scale: 1, rotation: 0, svgSource: "quorvel-core-v1/speech-round", width: 334, height: 234, outlineColor: "#e84118", outlineWidth: 10 }]);
      editor.history.endGesture();
      editor.addBubbleTail("b1");
      editor.selectLayer("b1");
      return null;`);
    const tip =
      '.tvk-layer-handles[data-handles-for="b1"] .tvk-bubble-tail-handle.is-tip';
    await session.waitFor(
      `return document.querySelector(arguments[0]);`,
      {},
      tip,
    );
    const before = await session.evaluate(
      `${EDITOR} return editor.getState().page.layers.find((l) => l.id === "b1").bubbleTail;`,
    );
    const from = await screenOfElement(tip);
    // The handle sits on the tip: (800 − 167 + 240.48, 400 − 117 + 276.12) on the page.
    const expected = await screenOf({ x: 873.48, y: 559.12 });
    assert.ok(
      Math.abs(from.x - expected.x) <= 1 && Math.abs(from.y - expected.y) <= 1,
      `${JSON.stringify(from)} ${JSON.stringify(expected)}`,
    );
    const buttons = await drag(
      from,
      { x: from.x + 30, y: from.y + 20 },
      {
        whileHeld: () =>
          session.evaluate(
            `return document.querySelectorAll('.tvk-layer-handles[data-handles-for="b1"] .tvk-layer-handle').length;`,
          ),
      },
    );
    assert.equal(
      buttons,
      0,
      "the layer's buttons hide while the tail handle is dragged",
    );
    const after = await session.evaluate(
      `${EDITOR} const s = editor.getState(); return { tail: s.page.layers.find((l) => l.id === "b1").bubbleTail, canRedo: s.canRedo };`,
    );
    // 30 × 20 screen pixels at zoom 0.5: 60 × 40 artwork pixels, within the pixel the press was rounded to.
    assert.ok(
      near(after.tail.tip.x, before.tip.x + 60, 2.5) &&
        near(after.tail.tip.y, before.tip.y + 40, 2.5),
      JSON.stringify(after.tail.tip),
    );
    assert.deepEqual(
      [after.tail.baseStart, after.tail.baseEnd],
      [before.baseStart, before.baseEnd],
    );
    assert.equal(after.canRedo, false);
    assert.ok(
      await session.evaluate(
        `return document.querySelectorAll('.tvk-layer-handles[data-handles-for="b1"] .tvk-layer-handle').length > 0;`,
      ),
      "the buttons come back",
    );
    await undo();
    assert.deepEqual(
      await session.evaluate(
        `${EDITOR} return editor.getState().page.layers.find((l) => l.id === "b1").bubbleTail;`,
      ),
      before,
      "one undo takes the whole drag back",
    );
  });
});
