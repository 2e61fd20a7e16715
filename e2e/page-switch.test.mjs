// Switching between pages of print-size panel pictures in the real window: a click on another page's
// card, then at once a press on one of that page's panels and a click on a tool, all in one burst of
// input; each of them must have taken effect when the page has come up, in either direction.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT, launchWithProject } from "./lib/harness.mjs";
import { columnsPng, projectWithPanelPictures } from "./lib/projectFile.mjs";

// Large enough that decoding a page's four pictures takes the web view a noticeable time.
const WIDTH = 3000;
const HEIGHT = 4000;
const picture = columnsPng(WIDTH, HEIGHT, (x) => [
  x % 256,
  (x >> 4) % 256,
  160,
]);
const { project, entries } = projectWithPanelPictures(
  2,
  WIDTH,
  HEIGHT,
  () => picture,
);

const centre = (selector) => `
  const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
  return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };`;

const click = ({ x, y }) => [
  { type: "pointerMove", origin: "viewport", x, y },
  { type: "pointerDown", button: 0 },
  { type: "pointerUp", button: 0 },
];

describe("a page switch", () => {
  let session;
  before(async () => {
    session = await launchWithProject({
      file: "switch.tvk",
      project,
      entries,
      windowRect: { width: 1280, height: 900 },
    });
  });
  after(() => session?.close());

  const tool = "text";
  for (const [from, to, panel] of [
    [1, 2, "panel-3"],
    [2, 1, "panel-2"],
  ]) {
    test(`from page ${from} to page ${to} loses none of the clicks made while it comes up`, async () => {
      await session.waitFor(
        `${EDITOR_CONTEXT} return editor.getState().project.editor.activePageId === "page-${from}";`,
      );
      await session.click(".tvk-rail-item:has(.tvk-icon-rail-pages)");
      await session.waitFor(
        `return document.querySelectorAll(".tvk-page-list > .tvk-page-card").length === 2;`,
      );
      const card = await session.evaluate(
        centre(
          `.tvk-page-list > .tvk-page-card:nth-child(${to}) .tvk-page-select`,
        ),
      );
      // Both pages share the template: the panel sits where this page shows its own.
      const slot = await session.evaluate(
        centre(`.tvk-stage [data-panel-id="${panel}"] .tvk-panel-number-box`),
      );
      const rail = await session.evaluate(
        centre(`.tvk-rail-item:has(.tvk-icon-rail-${tool})`),
      );
      await session.pointerActions([
        ...click(card),
        ...click(slot),
        ...click(rail),
      ]);
      const state = await session.waitFor(
        `const context = window.__brindleworkEditor;
         const r = {
           page: context.editor.getState().project.editor.activePageId,
           panel: context.selection.selectedPanelId,
           tool: context.tool.tool,
         };
         return r.page === "page-${to}" && r.tool === "${tool}" && r;`,
        { timeout: 10000 },
      );
      assert.deepEqual(state, { page: `page-${to}`, panel, tool });
      // The page came up with its pictures, each drawn from a preview of the size it is shown at.
      const widths = await session.waitFor(
        `const images = [...document.querySelectorAll(".tvk-stage .tvk-panel-image")];
         return images.length === 4 && images.every((image) => image.complete && image.naturalWidth > 0) &&
           images.map((image) => image.naturalWidth);`,
        { timeout: 20000 },
      );
      for (const width of widths)
        assert.ok(width < WIDTH / 2, `a picture ${width} px wide is shown`);
    });
  }
});
