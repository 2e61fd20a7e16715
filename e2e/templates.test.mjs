// Page templates in the real window: a built-in layout applied through the editor shows its panels
// in reading order, with frame lines along the gutters, on the screen.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as EDITOR,
  SCREENSHOT_PIXELS,
  launch,
} from "./lib/harness.mjs";

// A B5 project on a plain light stage, so that panel and gutter colours are what the page draws.
function writeSettings(folders) {
  const dir = path.join(folders.config, "org.brindlework.editor");
  mkdirSync(dir, { recursive: true });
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
    path.join(dir, "app-settings.json"),
    `${JSON.stringify(settings, null, 2)}\n`,
  );
}

const PANEL_FILL = [0xdc, 0xdd, 0xdd];
const ACCENT = [0x00, 0xa0, 0xe9];

const near = (pixel, colour, tolerance = 24) =>
  pixel.every((value, index) => Math.abs(value - colour[index]) <= tolerance);

/** Window pixels at points of the page, given in canvas pixels. */
async function pagePixels(session, points) {
  const png = await session.screenshotData();
  return session.evaluate(
    `${SCREENSHOT_PIXELS}
     const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
     const zoom = stage.width / arguments[2];
     return arguments[1].map(([x, y]) => pixelAt(stage.left + x * zoom, stage.top + y * zoom));`,
    png,
    points,
    1066,
  );
}

describe("page templates", () => {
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
      `return document.querySelector(".tvk-stage .tvk-template .tvk-panel-slot");`,
    );
  });
  after(() => session?.close());

  test("a new page shows its one panel, without frame lines on the paper's border", async () => {
    const look = await session.evaluate(`
      return {
        slots: [...document.querySelectorAll(".tvk-template .tvk-panel-slot")].map((slot) => slot.dataset.panelId),
        lines: document.querySelectorAll(".tvk-template .tvk-frame-lines line").length,
      };`);
    assert.deepEqual(look, { slots: ["panel-1"], lines: 0 });
  });

  test("applying 4koma-04 shows its four panels in stored order with frame lines at the gutters", async () => {
    await session.evaluate(`${EDITOR}
      editor.setZoom(0.45);
      await editor.applyTemplate("4koma-04", null, "B5");
      return null;`);
    await session.waitFor(
      `return document.querySelectorAll(".tvk-template .tvk-panel-slot").length === 4;`,
    );
    await session.evaluate(
      `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return null;`,
    );
    const look = await session.evaluate(`
      const lines = [...document.querySelectorAll(".tvk-template .tvk-frame-lines line")];
      return {
        slots: [...document.querySelectorAll(".tvk-template .tvk-panel-slot")].map((slot) => slot.dataset.panelId),
        labels: [...document.querySelectorAll(".tvk-template .tvk-panel-empty")].map((button) => button.getAttribute("aria-label")),
        lines: lines.length,
        stroke: lines.length ? getComputedStyle(lines[0]).stroke : null,
      };`);
    const file = await session.screenshot("templates-4koma-04");
    console.log(`screenshot: ${file}`);
    assert.deepEqual(look.slots, ["panel-1", "panel-2", "panel-3", "panel-4"]);
    assert.deepEqual(
      look.labels,
      [1, 2, 3, 4].map((index) => `Add an image to panel ${index}`),
    );
    // Inner edges only: the right column's left edge, the left column's three right edges, and both
    // edges at each of the two gutters between the left column's panels.
    assert.equal(look.lines, 8);
    assert.equal(look.stroke, "rgb(0, 160, 233)");

    const [panel, gutter, gutterRow, bledOut, ...lineStrips] = await pagePixels(
      session,
      [
        [727, 300], // inside the right column, away from its label
        [482.09, 300], // the column gutter's middle
        [300, 745.5], // the middle of the gutter between panel-4 and panel-2
        [50, 300], // panel-4, which runs out over the frame to the paper's left edge
        // Across the left column's right edge and the right column's left edge, a pixel apart.
        ...[-2, -1, 0, 1, 2].map((dx) => [467.9154 + dx / 0.45, 300]),
        ...[-2, -1, 0, 1, 2].map((dx) => [496.2664 + dx / 0.45, 1000]),
      ],
    );
    assert.ok(near(panel, PANEL_FILL), `panel ${panel}`);
    assert.ok(
      !near(gutter, PANEL_FILL) && !near(gutter, ACCENT),
      `gutter ${gutter}`,
    );
    assert.ok(
      !near(gutterRow, PANEL_FILL) && !near(gutterRow, ACCENT),
      `gutter row ${gutterRow}`,
    );
    assert.ok(near(bledOut, PANEL_FILL), `bleed ${bledOut}`);
    for (const strip of [lineStrips.slice(0, 5), lineStrips.slice(5)]) {
      assert.ok(
        strip.some((pixel) => near(pixel, ACCENT, 40)),
        `frame line ${JSON.stringify(strip)}`,
      );
    }
  });
});
