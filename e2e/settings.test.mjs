// The settings panel in the real window: the stage's background and grid follow it, the default
// paper replaces the untouched new project, and every change lands in app-settings.json, which the
// next start reads back.
import assert from "node:assert/strict";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as CONTEXT,
  SCREENSHOT_PIXELS,
  launch,
} from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const LOCAL_STORAGE = {
  "tavrinok.language": "en",
  "tavrinok-tutorial-completed-v1": "true",
};
const settingsFile = (folders) =>
  path.join(folders.config, "org.brindlework.editor", "app-settings.json");

async function openSettingsPanel(session) {
  await session.click(".tvk-rail-item.is-settings");
  await session.waitFor(
    `return !!document.querySelector("#tvk-tool-panel .tvk-settings");`,
  );
}

/**
 * Two pixels of the stage's background from a real screenshot, decoded in the page: one between
 * the grid lines and one on a vertical grid line, both clear of the page and the stage's controls.
 */
async function backgroundPixels(session) {
  await session.evaluate(
    `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); await new Promise((r) => setTimeout(r, 300)); return null;`,
  );
  const png = await session.screenshotData();
  return session.evaluate(
    `const viewport = document.querySelector(".tvk-viewport");
     const box = viewport.getBoundingClientRect();
     const free = (x, y) => {
       const hit = document.elementFromPoint(x + 0.5, y + 0.5);
       return hit === viewport || hit?.classList.contains("tvk-stage-wrap");
     };
     let spot = null;
     for (let row = 2; !spot && row * 20 + 12 < box.height; row += 1) {
       for (let column = Math.floor(box.width / 20) - 2; !spot && column > 0; column -= 1) {
         const x = Math.round(box.left) + column * 20, y = Math.round(box.top) + row * 20 + 10;
         if (free(x, y) && free(x + 10, y)) spot = { x, y };
       }
     }
     if (!spot) throw new Error("no free background on the stage");
     ${SCREENSHOT_PIXELS}
     return { between: pixelAt(spot.x + 10, spot.y), line: pixelAt(spot.x, spot.y) };`,
    png,
  );
}

const stageLook = `
  const viewport = getComputedStyle(document.querySelector(".tvk-viewport"));
  const app = document.querySelector(".tvk-app");
  return {
    bg: app.getAttribute("data-canvas-bg"),
    gridAttribute: app.hasAttribute("data-canvas-grid"),
    colour: viewport.backgroundColor,
    gridImage: viewport.backgroundImage,
    gridSize: viewport.backgroundSize,
  };`;

describe("the settings panel", () => {
  let session;
  // What the first start wrote, for the second start to begin with.
  let written;

  before(async () => {
    session = await launch({ localStorage: LOCAL_STORAGE });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(`${CONTEXT} return context.appSettings.loaded;`);
  });
  after(() => session?.close());

  test("changes the stage's background and grid, and the paper of the untouched project", async () => {
    await openSettingsPanel(session);
    assert.deepEqual(await session.evaluate(stageLook), {
      bg: "light",
      gridAttribute: false,
      colour: "rgb(230, 230, 233)",
      gridImage: "none",
      gridSize: "auto",
    });

    await session.click('.tvk-settings-swatch[data-bg="dark"]');
    await session.click('.tvk-settings-switch input[role="switch"]');
    const look =
      await session.waitFor(`${stageLook.replace("return {", "const look = {")}
      return look.gridAttribute && look.bg === "dark" ? look : null;`);
    assert.equal(look.colour, "rgb(42, 42, 46)");
    assert.match(look.gridImage, /linear-gradient/);
    assert.match(look.gridSize, /^20px 20px(, 20px 20px)?$/);
    assert.equal(
      await session.evaluate(
        `return document.querySelector('.tvk-settings-swatch[data-bg="dark"]').getAttribute("aria-checked");`,
      ),
      "true",
    );

    // On screen: the dark background, with the light grid line a little brighter.
    const pixels = await backgroundPixels(session);
    pixels.between.forEach((value, channel) =>
      assert.ok(
        Math.abs(value - [42, 42, 46][channel]) <= 2,
        JSON.stringify(pixels),
      ),
    );
    pixels.line.forEach((value, channel) =>
      assert.ok(value - pixels.between[channel] >= 12, JSON.stringify(pixels)),
    );

    // Option values are unique across the two selects: papers are named, gutters are numbers.
    await session.click('.tvk-settings option[value="A4"]');
    const paper = await session.waitFor(`${CONTEXT}
      const { project, page } = context.editor.getState();
      return project.editor.standardPaper === "A4" && { paper: project.editor.standardPaper, canvas: page.canvas };`);
    assert.deepEqual(paper.canvas, { width: 1225, height: 1718 });
  });

  test("writes app-settings.json whole in the config folder at every change", async () => {
    const gutter = await session.evaluate(`
      const selects = document.querySelectorAll(".tvk-settings select");
      return [...selects[1].options].map((option) => option.value);`);
    assert.deepEqual(gutter, ["3", "5"]);
    await session.click('.tvk-settings option[value="3"]');
    await session.waitFor(
      `${CONTEXT} return context.editor.getState().project.editor.standardGutterMm === 3;`,
    );

    const expected = {
      theme: "light",
      canvasBackground: "dark",
      canvasGrid: true,
      defaultPaper: "A4",
      defaultGutterMm: 3,
      previewSpread: true,
      previewLayout: "paged",
    };
    // Writes are not awaited by the page; give the last one a moment to land.
    const deadline = Date.now() + 5000;
    for (;;) {
      try {
        written = readFileSync(settingsFile(session.folders), "utf8");
        if (written === `${JSON.stringify(expected, null, 2)}\n`) break;
      } catch {
        // not there yet
      }
      if (Date.now() > deadline)
        assert.fail(`app-settings.json is ${JSON.stringify(written)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  });

  test("the next start reads the file back, keeping what the panel does not offer", async () => {
    assert.ok(written, "the first start wrote no settings");
    // Values the panel has no control for must survive the panel's writes.
    const stored = {
      ...JSON.parse(written),
      theme: "dark",
      previewSpread: false,
      previewLayout: "scroll",
    };
    const next = await launch({
      localStorage: LOCAL_STORAGE,
      setup: (folders) => {
        mkdirSync(path.dirname(settingsFile(folders)), { recursive: true });
        writeFileSync(
          settingsFile(folders),
          `${JSON.stringify(stored, null, 2)}\n`,
        );
      },
    });
    try {
      const started = await next.waitFor(`${CONTEXT}
        if (!context.appSettings.loaded) return null;
        const { project } = context.editor.getState();
        // The untouched first project follows the settings one effect after they arrive.
        if (project.editor.standardPaper !== "A4") return null;
        return { settings: context.appSettings.settings, paper: project.editor.standardPaper, gutter: project.editor.standardGutterMm };`);
      assert.deepEqual(started, { settings: stored, paper: "A4", gutter: 3 });
      const look = await next.waitFor(
        `${stageLook.replace("return {", "const look = {")} return look.bg === "dark" && look;`,
      );
      assert.equal(look.colour, "rgb(42, 42, 46)");
      assert.equal(look.gridAttribute, true);
      assert.equal(
        await next.evaluate(`return document.documentElement.dataset.theme;`),
        "light",
      );

      await openSettingsPanel(next);
      const shown = await next.evaluate(`
        const selects = document.querySelectorAll(".tvk-settings select");
        return { paper: selects[0].value, gutter: selects[1].value, grid: document.querySelector('.tvk-settings [role="switch"]').checked };`);
      assert.deepEqual(shown, { paper: "A4", gutter: "3", grid: true });

      await next.click('.tvk-settings-swatch[data-bg="beige"]');
      await next.waitFor(
        `return document.querySelector(".tvk-app").getAttribute("data-canvas-bg") === "beige";`,
      );
      const deadline = Date.now() + 5000;
      let again = null;
      while (Date.now() < deadline) {
        again = JSON.parse(readFileSync(settingsFile(next.folders), "utf8"));
        if (again.canvasBackground === "beige") break;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      assert.deepEqual(again, { ...stored, canvasBackground: "beige" });
    } finally {
      await next.close();
    }
  });
});

describe("a settings or presets file that cannot be read", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: LOCAL_STORAGE });
    await session.waitFor(
      `return !!document.querySelector(".tvk-rail-item.is-settings");`,
    );
  });
  after(() => session?.close());

  const flashText = `return document.querySelector(".tvk-flash-text")?.textContent ?? "";`;
  const keptAside = (folder, name) =>
    readdirSync(folder).filter((file) => file.startsWith(`${name}.damaged-`));

  for (const [name, content, message] of [
    [
      "app-settings.json",
      '{"theme": "light", "canvasGrid": true, "defaultPaper": "A',
      "The settings file could not be read; it was kept under another name and the defaults are used",
    ],
    [
      "user-presets.json",
      '{"colors": [{"id": "user-1", "fill": "#ff0000", "stroke": "#000000"}, {"id": "us',
      "The presets file could not be read; it was kept under another name",
    ],
  ]) {
    test(`keeps a damaged ${name} aside and says so once`, async () => {
      const folder = path.join(
        session.folders.config,
        "org.brindlework.editor",
      );
      mkdirSync(folder, { recursive: true });
      writeFileSync(path.join(folder, name), content);
      await session.reload();
      await session.waitFor(
        `return document.querySelector(".tvk-flash-text")?.textContent === arguments[0];`,
        {},
        message,
      );
      const kept = keptAside(folder, name);
      assert.equal(kept.length, 1);
      assert.equal(readFileSync(path.join(folder, kept[0]), "utf8"), content);

      // The next start finds no file and says nothing.
      await session.reload();
      await sleep(1500);
      assert.notEqual(await session.evaluate(flashText), message);
      assert.equal(keptAside(folder, name).length, 1);
    });
  }

  test("tells of each store when several are damaged at once", async () => {
    const folder = path.join(session.folders.config, "org.brindlework.editor");
    mkdirSync(folder, { recursive: true });
    writeFileSync(path.join(folder, "app-settings.json"), '{"canvasGrid": tr');
    writeFileSync(
      path.join(folder, "user-presets.json"),
      '{"colors": [{"id": "us',
    );
    writeFileSync(
      path.join(folder, "custom-templates.json"),
      '{"templates": [{"id": "a',
    );
    await session.reload();
    // Every notice the flash shows, gathered in the page as they come.
    const seen = await session.waitFor(
      `const text = document.querySelector(".tvk-flash-text")?.textContent;
       window.__noticesSeen = window.__noticesSeen ?? [];
       if (text && !window.__noticesSeen.includes(text)) window.__noticesSeen.push(text);
       return window.__noticesSeen.length >= 3 && window.__noticesSeen;`,
      { timeout: 30000, interval: 50 },
    );
    assert.deepEqual([...seen].sort(), [
      "The presets file could not be read; it was kept under another name",
      "The settings file could not be read; it was kept under another name and the defaults are used",
      "The templates file could not be read; it was kept under another name",
    ]);
  });
});
