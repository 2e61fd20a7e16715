// Pages not yet shown have their pictures made while the editor is left alone, so that the first
// visit of a page of print-size pictures shows them at once: its layers and its own pictures, each
// from a preview of the size it is shown at.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT, launchWithProject } from "./lib/harness.mjs";
import { farPicturePages } from "./lib/projectFile.mjs";

const WIDTH = 3000;
const HEIGHT = 4000;
const { project, entries } = farPicturePages(WIDTH, HEIGHT, 90);
project.pages[2].layers = [
  {
    id: "caption",
    type: "text",
    name: "Caption",
    x: 533,
    y: 300,
    scale: 1,
    rotation: 0,
    text: "ドーン!",
    font: "sans-serif",
    size: 80,
    fill: "#161616",
    stroke: "#ffffff",
    strokeWidth: 6,
    orientation: "horizontal",
    align: "start",
    lineJoin: "round",
  },
];

const PICTURE_URLS = `${EDITOR_CONTEXT}
  return Object.fromEntries([...editor.getState().assets.pages.get(arguments[0]).images].map(([panel, file]) => [panel, file.previewUrl]));`;

describe("pictures made ahead", () => {
  let session;
  before(async () => {
    session = await launchWithProject({
      file: "ahead.tvk",
      project,
      entries,
      windowRect: { width: 1280, height: 900 },
    });
  });
  after(() => session?.close());

  test("a page never shown has its pictures made while the editor is idle, and shows them and its layers at once", async () => {
    const urls = await session.evaluate(PICTURE_URLS, "page-3");
    assert.equal(Object.keys(urls).length, 4);
    await session.waitFor(
      `return Object.values(arguments[0]).every((url) => window.__brindleworkPreviews?.hasPreview(url));`,
      { timeout: 30000 },
      urls,
    );
    assert.equal(
      await session.evaluate(
        `${EDITOR_CONTEXT} return editor.getState().project.editor.activePageId;`,
      ),
      "page-1",
    );

    // Drawn at the switch, not after a decode: two frames later each panel shows its own picture.
    const shown = await session.evaluate(`${EDITOR_CONTEXT}
      editor.selectPage("page-3");
      for (let i = 0; i < 2; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
      return {
        layer: !!document.querySelector('.tvk-stage [data-layer-id="caption"]'),
        pictures: Object.fromEntries([...document.querySelectorAll(".tvk-stage .tvk-panel-image")].map((image) => [
          image.closest("[data-panel-id]").dataset.panelId,
          // A preview made in the page, or one the host made and keeps.
          { original: image.dataset.pictureSrc, preview: ["blob:", "brindlework://localhost/previews/"].some((start) => image.getAttribute("src").startsWith(start)) },
        ])),
      };`);
    assert.deepEqual(shown, {
      layer: true,
      pictures: Object.fromEntries(
        Object.entries(urls).map(([panel, url]) => [
          panel,
          { original: url, preview: true },
        ]),
      ),
    });
  });
});
