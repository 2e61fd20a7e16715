// Previews made once are kept by the host in the user's cache: after the program is started again
// with the same folders, a page of print-size pictures turned to right after opening the project
// shows them from the kept previews within a few frames, with no decode to wait for. With nothing kept
// yet, the host makes a held PNG's previews itself and the page shows them from the store.
import assert from "node:assert/strict";
import path from "node:path";
import { after, describe, test } from "node:test";

import { EDITOR_CONTEXT, launch, launchWithProject } from "./lib/harness.mjs";
import { storedPreviews } from "./lib/previewStore.mjs";
import { farPicturePages } from "./lib/projectFile.mjs";

const WIDTH = 4000;
const HEIGHT = 5000;
const { project, entries } = farPicturePages(WIDTH, HEIGHT, 120);
const PICTURES = entries.filter((entry) =>
  entry.path.startsWith("pages/page-3/"),
).length;

describe("previews kept across runs", () => {
  let session;
  after(() => session?.close());

  test("a page turned to right after opening the project in a new run shows its kept previews at once", async () => {
    session = await launchWithProject({
      file: "kept.tvk",
      project,
      entries,
      windowRect: { width: 1280, height: 900 },
    });
    const folders = session.folders;
    // The first run: the third page is visited, its pictures decoded and their previews handed over.
    await session.evaluate(`${EDITOR_CONTEXT} editor.selectPage("page-3");`);
    await session.waitFor(
      `return document.querySelectorAll(".tvk-stage .tvk-panel-image").length === arguments[0];`,
      { timeout: 30000 },
      PICTURES,
    );
    const deadline = Date.now() + 30000;
    while (
      storedPreviews(folders).length < PICTURES + 4 &&
      Date.now() < deadline
    )
      await new Promise((resolve) => setTimeout(resolve, 200));
    assert.ok(
      storedPreviews(folders).length >= PICTURES,
      `previews kept: ${storedPreviews(folders).join(", ")}`,
    );
    await session.close({ keepFolders: true });

    // The second run, with the same folders: the project opened and the page turned to at once.
    session = await launch({ folders });
    await session.setWindowRect({ width: 1280, height: 900 });
    const shown = await session.evaluate(
      `${EDITOR_CONTEXT}
      await editor.openProject(arguments[0]);
      editor.selectPage("page-3");
      const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
      for (let frames = 1; frames <= 10; frames++) {
        await frame();
        const images = [...document.querySelectorAll(".tvk-stage .tvk-panel-image")];
        if (images.length === arguments[1] && images.every((image) => image.complete && image.naturalWidth > 0))
          return { frames, sources: images.map((image) => image.getAttribute("src")) };
      }
      return { frames: null, sources: [...document.querySelectorAll(".tvk-stage .tvk-panel-image")].map((image) => image.getAttribute("src")) };`,
      path.join(folders.home, "kept.tvk"),
      PICTURES,
    );
    assert.ok(
      shown.frames !== null,
      `not shown within 10 frames: ${JSON.stringify(shown.sources)}`,
    );
    for (const source of shown.sources)
      assert.match(
        source,
        /^brindlework:\/\/localhost\/previews\/[0-9a-f]{64}-\d+$/,
      );
  });

  test("a page turned to with nothing kept shows previews the host made of its PNG pictures", async () => {
    await session?.close();
    session = await launchWithProject({
      file: "cold.tvk",
      project,
      entries,
      windowRect: { width: 1280, height: 900 },
    });
    await session.evaluate(`${EDITOR_CONTEXT} editor.selectPage("page-3");`);
    // Shown from the store's URLs, not from object URLs of previews made in the page.
    const sources = await session.waitFor(
      `const images = [...document.querySelectorAll(".tvk-stage .tvk-panel-image")];
      const sources = images.map((image) => image.getAttribute("src"));
      return images.length === arguments[0] &&
        images.every((image) => image.complete && image.naturalWidth > 0) &&
        sources.every((source) => source.startsWith("brindlework://localhost/previews/")) &&
        sources;`,
      { timeout: 30000 },
      PICTURES,
    );
    for (const source of sources)
      assert.match(
        source,
        /^brindlework:\/\/localhost\/previews\/[0-9a-f]{64}-\d+$/,
      );
    assert.ok(storedPreviews(session.folders).length >= PICTURES);
  });
});
