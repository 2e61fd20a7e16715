// The stage in the real window: a B5 page with its print guides on the grid, and Ctrl+wheel zoom
// that keeps the point under the pointer where it is.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT, SCREENSHOT_PIXELS, launch } from "./lib/harness.mjs";

const SETTINGS = {
  theme: "light",
  canvasBackground: "light",
  canvasGrid: true,
  defaultPaper: "B5",
  defaultGutterMm: 5,
  previewSpread: true,
  previewLayout: "paged",
};

export function writeSettings(folders, settings = SETTINGS) {
  const dir = path.join(folders.config, "org.brindlework.editor");
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    path.join(dir, "app-settings.json"),
    `${JSON.stringify(settings, null, 2)}\n`,
  );
}

/** The grid comes from the settings file written before the start. */
function gridOn(session) {
  return session.waitFor(
    `return !!document.querySelector(".tvk-app[data-canvas-grid]");`,
  );
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The page's box on the screen and the zoom the view pill shows. */
function pageBox(session) {
  return session.evaluate(`
    const stage = document.querySelector(".tvk-stage");
    const r = stage.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };`);
}

/** Screen position of the page's client origin; the wheel turns the page sees are recorded from here on. */
async function clientOrigin(session) {
  await session.evaluate(`
    window.__wheels = [];
    window.addEventListener("wheel", (e) => window.__wheels.push([e.ctrlKey, e.deltaY, e.clientX, e.clientY]), { capture: true, passive: true });
    return null;`);
  return session.clientOrigin();
}

async function ctrlWheel(session, origin, clientX, clientY, clicks, button) {
  session.xdotool(
    "mousemove",
    String(Math.round(origin.x + clientX)),
    String(Math.round(origin.y + clientY)),
  );
  await sleep(100);
  session.xdotool("keydown", "ctrl");
  for (let i = 0; i < clicks; i += 1) {
    session.xdotool("click", button);
    await sleep(60);
  }
  session.xdotool("keyup", "ctrl");
  await sleep(300);
}

describe("the stage", () => {
  let session;
  before(async () => {
    session = await launch({
      setup: (folders) => writeSettings(folders),
      localStorage: {
        "tavrinok.language": "en",
        "tavrinok-tutorial-completed-v1": "true",
      },
    });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(
      `return document.querySelector(".tvk-stage.has-pasteboard .tvk-print-guides");`,
    );
    await gridOn(session);
    await session.waitFor(
      `return document.querySelector(".tvk-app[data-canvas-grid] .tvk-viewport");`,
    );
  });
  after(() => session?.close());

  test("a B5 page with its pasteboard, print guides and the grid", async () => {
    const look = await session.evaluate(`
      const viewport = document.querySelector(".tvk-viewport");
      const stage = document.querySelector(".tvk-stage");
      const guides = document.querySelector(".tvk-print-guides");
      const style = (el) => getComputedStyle(el);
      const stroke = (sel) => style(guides.querySelector(sel)).stroke;
      return {
        grid: style(viewport).backgroundImage.includes("linear-gradient"),
        gridSize: style(viewport).backgroundSize,
        viewportColour: style(viewport).backgroundColor,
        stage: { width: stage.getBoundingClientRect().width, height: stage.getBoundingClientRect().height },
        pasteboard: getComputedStyle(document.querySelector(".tvk-pasteboard")).backgroundColor,
        bleed: stroke(".tvk-guide-bleed"),
        trim: stroke(".tvk-guide-trim"),
        frame: stroke(".tvk-guide-frame"),
        dash: style(guides.querySelector(".tvk-guide-trim")).strokeDasharray,
        marks: guides.querySelectorAll(".tvk-guide-tonbo line").length,
        zoom: ${"document.querySelector('.tvk-view-pill-value')?.textContent ?? null"},
      };`);
    const file = await session.screenshot("stage-b5-guides-grid");
    console.log(`screenshot: ${file}`);
    assert.equal(look.grid, true);
    assert.match(look.gridSize, /^20px 20px(, 20px 20px)?$/);
    assert.equal(look.viewportColour, "rgb(230, 230, 233)");
    assert.equal(look.pasteboard, "rgb(244, 242, 238)");
    assert.deepEqual(
      [look.bleed, look.trim, look.frame],
      ["rgb(243, 152, 0)", "rgb(0, 160, 233)", "rgb(228, 0, 127)"],
    );
    assert.match(look.dash, /^6(px)?,? 4(px)?$/);
    assert.equal(look.marks, 24);
    // A new project starts at 45 %.
    assert.ok(
      Math.abs(look.stage.width - 1066 * 0.45) < 0.5,
      JSON.stringify(look.stage),
    );
    assert.ok(
      Math.abs(look.stage.height - 1491 * 0.45) < 0.5,
      JSON.stringify(look.stage),
    );
  });

  test("layers sit centred on their point; a layer of a missing pack is the striped placeholder", async () => {
    const placed = await session.evaluate(`${EDITOR_CONTEXT}
      editor.setZoom(0.45);
      editor.setLayers(() => [
        { id: "t", type: "text", name: "T", x: 533, y: 300, scale: 1.5, rotation: -10, text: "ドーン!", font: "sans-serif", size: 80, fill: "#161616", stroke: "#ffffff", strokeWidth: 6, orientation: "horizontal", align: "start", lineJoin: "round" },
        { id: "v", type: "text", name: "V", x: 850, y: 700, scale: 1, rotation: 0, text: "ざわざわ", font: "sans-serif", size: 70, fill: "#e4007f", stroke: "#ffffff", strokeWidth: 0, orientation: "vertical", align: "start", lineJoin: "round", opacity: 0.5 },
        { id: "m", type: "image", name: "M", x: 400, y: 1000, scale: 1.2, rotation: 0, width: 300, height: 200, svgSource: "not-installed/boom" },
      ]);
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      // Measured on what is drawn: the text itself, or the placeholder.
      const centre = (id) => {
        const r = document.querySelector('[data-layer-id="' + id + '"]').firstElementChild.getBoundingClientRect();
        return { x: (r.left + r.width / 2 - stage.left) / 0.45, y: (r.top + r.height / 2 - stage.top) / 0.45, width: r.width, height: r.height };
      };
      const missing = document.querySelector('[data-layer-id="m"] .tvk-layer-missing');
      return { t: centre("t"), v: centre("v"), m: centre("m"), stripes: getComputedStyle(missing).backgroundImage, border: getComputedStyle(missing).borderTopStyle };`);
    await session.screenshot("stage-layers-placeholder");
    for (const [id, x, y] of [
      ["t", 533, 300],
      ["v", 850, 700],
      ["m", 400, 1000],
    ]) {
      assert.ok(
        Math.abs(placed[id].x - x) < 2 && Math.abs(placed[id].y - y) < 2,
        `${id}: ${JSON.stringify(placed[id])}`,
      );
    }
    assert.ok(
      Math.abs(placed.m.width - 300 * 1.2 * 0.45) < 1 &&
        Math.abs(placed.m.height - 200 * 1.2 * 0.45) < 1,
      JSON.stringify(placed.m),
    );
    assert.match(placed.stripes, /repeating-linear-gradient/);
    assert.equal(placed.border, "dashed");
  });

  test("Ctrl+wheel keeps the page point under the pointer in place", async () => {
    const origin = await clientOrigin(session);
    const cases = [
      // [where on the page, as fractions of its box], wheel button (4 = up, 5 = down), clicks
      [[0.9, 0.8], "5", 4],
      [[0.2, 0.25], "4", 3],
      [[0, 0], "4", 2],
    ];
    for (const [[fx, fy], button, clicks] of cases) {
      const before = await pageBox(session);
      const pointer = {
        x: before.left + fx * before.width,
        y: before.top + fy * before.height,
      };
      await ctrlWheel(session, origin, pointer.x, pointer.y, clicks, button);
      const after = await pageBox(session);
      const seen = await session.evaluate(`return window.__wheels;`);
      const ratio = after.width / before.width;
      const expected =
        button === "4"
          ? 1 + (0.05 * clicks) / (before.width / 1066)
          : 1 - (0.05 * clicks) / (before.width / 1066);
      assert.ok(
        Math.abs(ratio - expected) < 0.01,
        `zoom ratio ${ratio}, expected ${expected}; wheels ${JSON.stringify(seen)} at ${JSON.stringify(pointer)}`,
      );
      // The same page fraction lies under the pointer, within a pixel.
      const nowX = after.left + fx * after.width;
      const nowY = after.top + fy * after.height;
      assert.ok(
        Math.abs(nowX - Math.round(pointer.x)) <= 1.5,
        `x moved: ${pointer.x} -> ${nowX}; ${JSON.stringify({ before, after, seen })}`,
      );
      assert.ok(
        Math.abs(nowY - Math.round(pointer.y)) <= 1.5,
        `y moved: ${pointer.y} -> ${nowY}`,
      );
    }
    // The wheel never scrolled the window itself.
    assert.deepEqual(
      await session.evaluate(
        `return [window.scrollX, window.scrollY, document.documentElement.scrollTop];`,
      ),
      [0, 0, 0],
    );
  });

  test("Space-drag moves the page with the pointer", async () => {
    const origin = await clientOrigin(session);
    const before = await pageBox(session);
    const start = {
      x: Math.round(origin.x + before.left + before.width / 2),
      y: Math.round(origin.y + before.top + before.height / 2),
    };
    // A click first gives the web view the keyboard: beside the page, where it only deselects (the
    // page's empty panel would open the picture chooser).
    const corner = await session.evaluate(
      `const r = document.querySelector(".tvk-viewport").getBoundingClientRect(); return { x: r.left + 6, y: r.top + 6 };`,
    );
    session.xdotool(
      "mousemove",
      String(Math.round(origin.x + corner.x)),
      String(Math.round(origin.y + corner.y)),
      "click",
      "1",
    );
    session.xdotool("mousemove", String(start.x), String(start.y));
    await sleep(100);
    session.xdotool("keydown", "space");
    await session.waitFor(
      `return document.querySelector(".tvk-viewport.is-pan-ready");`,
    );
    session.xdotool("mousedown", "1");
    for (let step = 1; step <= 6; step += 1) {
      session.xdotool(
        "mousemove",
        String(start.x + step * 10),
        String(start.y + step * 7),
      );
      await sleep(40);
    }
    session.xdotool("mouseup", "1");
    session.xdotool("keyup", "space");
    await sleep(200);
    const after = await pageBox(session);
    assert.ok(
      Math.abs(after.left - before.left - 60) <= 1,
      `left ${before.left} -> ${after.left}`,
    );
    assert.ok(
      Math.abs(after.top - before.top - 42) <= 1,
      `top ${before.top} -> ${after.top}`,
    );
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-viewport").className;`,
      ),
      "tvk-viewport",
    );
  });

  test("Space typed in the text box is a space and never arms panning", async () => {
    const origin = await clientOrigin(session);
    await session.evaluate(`
      [...document.querySelectorAll(".tvk-rail-item")][3].click();
      window.__panArmed = false;
      const viewport = document.querySelector(".tvk-viewport");
      new MutationObserver(() => { if (viewport.classList.contains("is-pan-ready")) window.__panArmed = true; })
        .observe(viewport, { attributes: true, attributeFilter: ["class"] });
      return null;`);
    const field = await session.waitFor(`
      const area = document.querySelector(".tvk-text-area");
      if (!area) return null;
      const r = area.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`);
    session.xdotool(
      "mousemove",
      String(Math.round(origin.x + field.x)),
      String(Math.round(origin.y + field.y)),
      "click",
      "1",
    );
    await session.waitFor(
      `return document.activeElement?.classList.contains("tvk-text-area");`,
    );
    session.xdotool("type", "--delay", "60", "a b");
    await sleep(300);
    const typed = await session.evaluate(
      `return { value: document.querySelector(".tvk-text-area").value, armed: window.__panArmed };`,
    );
    assert.equal(typed.armed, false);
    assert.ok(typed.value.endsWith("a b"), JSON.stringify(typed.value));
  });
});
// speech-round.svg is an ellipse (centre 160, 110; radii 150, 100) in a 320 x 220 view box; an
// outline of 10 pads it by 7, so the artwork is 334 x 234 and the ellipse's centre (167, 117).
// Its default tail runs from the base (126.92, 182.52)-(207.08, 182.52) to the tip (240.48, 276.12).
const TAILED_BUBBLE = {
  type: "image",
  scale: 1,
  rotation: 0,
  svgSource: "quorvel-core-v1/speech-round",
  width: 334,
  height: 234,
  outlineColor: "#e84118",
  outlineWidth: 10,
};
const DEFAULT_TAIL = {
  baseStart: { x: 126.92, y: 182.52 },
  tip: { x: 240.48, y: 276.12 },
  baseEnd: { x: 207.08, y: 182.52 },
  shape: "triangle",
};
// Artwork points: inside the body; inside the tail near its tip; on the tail's centre line just
// past the ellipse, where the body's outline ring would cross the tail's opening; 2.5 px outside
// the tail's left side; on that side's line inside the body.
// The ground beside the bubble, inside its artwork box but outside the ellipse.
const TAIL_POINTS = {
  ground: [8, 8],
  body: [167, 117],
  tail: [225.8, 257.4],
  opening: [194.2, 217.1],
  side: [204.8, 249.9],
  inner: [143.9, 196.5],
};

describe("bubble tails on the stage", () => {
  let session;
  before(async () => {
    session = await launch();
    await session.setWindowRect({ width: 1280, height: 800 });
  });
  after(() => session?.close());

  test("an opaque bubble and its tail read as one outlined shape; a translucent one as one even area over the page", async () => {
    const placed = await session.waitFor(
      `${EDITOR_CONTEXT}
      editor.setZoom(1);
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      const viewport = document.querySelector(".tvk-viewport").getBoundingClientRect();
      const y = Math.round(viewport.top + 200 - stage.top);
      const left = Math.round(viewport.left + 200 - stage.left);
      editor.setLayers(() => [
        { ...arguments[0], id: "opaque", name: "opaque", x: left, y, color: "#2e86de" },
        { ...arguments[0], id: "translucent", name: "translucent", x: left + 360, y, color: "#ffffff", opacity: 0.5 },
      ]);
      editor.addBubbleTail("opaque");
      editor.addBubbleTail("translucent");
      return {
        tails: editor.getState().page.layers.map((layer) => layer.bubbleTail), stage: { left: stage.left, top: stage.top }, opaque: [left, y], translucent: [left + 360, y] };`,
      {},
      TAILED_BUBBLE,
    );
    const rounded = (tail) =>
      JSON.parse(
        JSON.stringify(tail, (_, v) =>
          typeof v === "number" ? Math.round(v * 100) / 100 : v,
        ),
      );
    assert.deepEqual(placed.tails.map(rounded), [DEFAULT_TAIL, DEFAULT_TAIL]);
    await session.waitFor(`return document.querySelectorAll(".tvk-bubble-body").length === 1 && document.querySelectorAll(".tvk-bubble-group img").length === 2
      && [...document.querySelectorAll("[data-layer-id] img")].every((img) => img.complete && img.naturalWidth > 0);`);
    await sleep(300);
    const shot = await session.screenshotData();
    await session.screenshot("stage-bubble-tails");
    const colours = await session.evaluate(
      `${SCREENSHOT_PIXELS}
      const [placed, points, size] = [arguments[1], arguments[2], arguments[3]];
      const at = (id, [u, v]) => pixelAt(placed.stage.left + placed[id][0] - size.width / 2 + u, placed.stage.top + placed[id][1] - size.height / 2 + v);
      return Object.fromEntries(["opaque", "translucent"].map((id) => [id, Object.fromEntries(Object.entries(points).map(([name, p]) => [name, at(id, p)]))]));`,
      shot,
      placed,
      TAIL_POINTS,
      { width: TAILED_BUBBLE.width, height: TAILED_BUBBLE.height },
    );

    const near = (actual, expected, tolerance = 24) =>
      actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance);
    const BLUE = [0x2e, 0x86, 0xde];
    const RED = [0xe8, 0x41, 0x18];
    const { opaque, translucent } = colours;
    const report = JSON.stringify(colours);
    for (const name of ["body", "tail", "opening", "inner"])
      assert.ok(near(opaque[name], BLUE), `opaque ${name}: ${report}`);
    assert.ok(near(opaque.side, RED, 40), `opaque side: ${report}`);
    // White at half opacity over the ground, the same everywhere, with no outline across the opening
    // or inside the body.
    const half = translucent.ground.map((v) => (255 + v) / 2);
    for (const name of ["body", "tail", "opening", "inner"]) {
      assert.ok(
        near(translucent[name], half, 4),
        `translucent ${name}: ${report}`,
      );
      assert.ok(
        near(translucent[name], translucent.body, 3),
        `translucent ${name} against the body: ${report}`,
      );
    }
    assert.ok(near(translucent.side, RED, 40), `translucent side: ${report}`);
  });
});
