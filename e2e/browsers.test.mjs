// The asset browsers and the properties bar in the real window: a pack installed through the pack
// manager is found by search in the lettering tool and through its category card in the bubble tool;
// a vertical text takes a pack preset's red fill and white outline and a 4 px outline from the bar,
// which the pixels show; a colour preset saved on the bar outlives a restart and restyles another
// layer; every step is undone.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  copyFileSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as EDITOR,
  SCREENSHOT_PIXELS,
  launch,
  repoRoot,
} from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const PACK_ID = "e2e-browsers-pack";
const CORE = path.join(repoRoot, "resources", "packs", "quorvel-core-v1");

/** A pack with one lettering asset, one bubble in a category of its own and one red colour preset. */
function makePackZip(folder) {
  const work = mkdtempSync(path.join(folder, "pack-"));
  const pack = path.join(work, PACK_ID);
  mkdirSync(path.join(pack, "art"), { recursive: true });
  copyFileSync(
    path.join(CORE, "written", "don.svg"),
    path.join(pack, "art", "zoom.svg"),
  );
  copyFileSync(
    path.join(CORE, "bubbles", "speech-round.svg"),
    path.join(pack, "art", "puff.svg"),
  );
  const manifest = {
    manifestVersion: 2,
    id: PACK_ID,
    version: "1.0.0",
    author: "End-to-end test",
    name: { ja: "ブラウザ試験", en: "Browser test pack" },
    categories: [
      { id: "loud", group: "written", name: { ja: "大音", en: "Loud" } },
      {
        id: "round",
        group: "bubble",
        name: { ja: "丸いもの", en: "Round ones" },
      },
    ],
    assets: {
      written: [
        {
          id: "zoom",
          file: "art/zoom.svg",
          categoryIds: ["loud"],
          name: { ja: "ズーム", en: "Zoom" },
        },
      ],
      effects: [],
      bubbles: [
        {
          id: "puff",
          file: "art/puff.svg",
          categoryIds: ["round"],
          name: { ja: "ふわ", en: "Puff" },
        },
      ],
    },
    colorPresets: [
      {
        id: "red",
        fill: "#ff0000",
        stroke: "#ffffff",
        name: { ja: "赤", en: "Red" },
      },
    ],
  };
  writeFileSync(path.join(pack, "pack.json"), JSON.stringify(manifest));
  const archive = path.join(folder, "browsers-pack.zip");
  execFileSync("zip", ["-r", "-q", archive, PACK_ID], { cwd: work });
  return archive;
}

/** Where a file of this name lies under a folder, or null. */
function findFile(folder, name) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isFile() && entry.name === name) return full;
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    }
  }
  return null;
}

const click = async (session, selector) =>
  session.command(
    "POST",
    `/element/${await session.element(selector)}/click`,
    {},
  );
const undo = (session) =>
  click(session, ".tvk-header-icon-btn:has(.tvk-icon-undo)");

/** Counts of red, dark outline and other pixels of the screenshot inside the text layer. */
const TEXT_PIXELS = `${SCREENSHOT_PIXELS}
  const box = document.querySelector('.tvk-layer[data-layer-id="' + arguments[1] + '"]').getBoundingClientRect();
  const region = shotDrawing.getImageData(Math.ceil(box.left * shotScale), Math.ceil(box.top * shotScale), Math.floor(box.width * shotScale), Math.floor(box.height * shotScale)).data;
  const near = (i, colour) => colour.every((value, k) => Math.abs(region[i + k] - value) <= 24);
  let red = 0, dark = 0;
  for (let i = 0; i < region.length; i += 4) {
    if (near(i, [255, 0, 0])) red += 1;
    if (near(i, [23, 23, 23])) dark += 1;
  }
  return { red, dark };`;

async function textPixels(session, id) {
  // Two frames and a pause, so that the screenshot shows the last change.
  await session.evaluate(
    `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); await new Promise((r) => setTimeout(r, 300)); return null;`,
  );
  const png = await session.screenshotData();
  return session.evaluate(TEXT_PIXELS, png, id);
}

async function insertVerticalText(session, text) {
  await click(session, ".tvk-rail-item:has(.tvk-icon-rail-text)");
  await session.waitFor(
    `return !!document.querySelector(".tvk-text-tool .tvk-text-area");`,
  );
  const area = await session.element(".tvk-text-area");
  await session.command("POST", `/element/${area}/click`, {});
  await session.command("POST", `/element/${area}/value`, { text });
  await click(session, ".tvk-text-tool [data-orientation=vertical]");
  await click(session, ".tvk-text-insert");
  return session.waitFor(`${EDITOR}
    const { page, selectedIds } = editor.getState();
    const layer = page.layers.at(-1);
    return layer?.type === "text" && selectedIds[0] === layer.id && document.querySelector(".tvk-props-bar")?.dataset.variant === "text" && layer;`);
}

describe("asset browsers and the properties bar", () => {
  let session;
  let folder;
  let presetsFile;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-browsers-"));
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1400, height: 900 });
    await session.waitFor(`return !!document.querySelector(".tvk-header");`);
  });

  after(async () => {
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test("installs a pack through the pack manager", async () => {
    const archive = makePackZip(folder);
    await session.click(".tvk-header button:has(.tvk-icon-packs)");
    await session.waitFor(
      `return !!document.querySelector("main.pack-manager");`,
    );
    await session.click(".pack-header-actions button");
    await session.answerFileDialog("Open", archive, { select: "ctrl+l" });
    await session.waitFor(
      `return document.querySelector(".pack-message")?.textContent === "Installed ${PACK_ID}";`,
      { timeout: 20000 },
    );
    await session.click(".pack-header .tvk-btn-outline");
    await session.waitFor(
      `return !!document.querySelector(".tvk-rail") && !document.querySelector(".tvk-loading");`,
    );
  });

  test("finds the sound effect by search in the lettering tool and places it", async () => {
    await click(session, ".tvk-rail-item:has(.tvk-icon-rail-sfx)");
    await session.waitFor(
      `return document.querySelectorAll(".tvk-asset-grid .tvk-sfx-card").length > 1;`,
    );
    const search = await session.element(".tvk-asset-search input");
    await session.command("POST", `/element/${search}/click`, {});
    await session.command("POST", `/element/${search}/value`, {
      text: "ＺＯＯＭ",
    });
    const shown =
      await session.waitFor(`const names = [...document.querySelectorAll(".tvk-asset-grid .tvk-sfx-card-name")].map((n) => n.textContent);
      return names.length === 1 && names;`);
    assert.deepEqual(shown, ["Zoom"]);
    await session.waitFor(
      `return !!document.querySelector(".tvk-asset-grid .tvk-sfx-thumb img");`,
    );
    await click(
      session,
      `.tvk-asset-grid .tvk-sfx-card[data-asset-key="${PACK_ID}/zoom"] .tvk-sfx-card-select`,
    );
    const placed = await session.waitFor(
      `${EDITOR} const [layer] = editor.getState().page.layers; return layer && layer.svgSource;`,
    );
    assert.equal(placed, `${PACK_ID}/zoom`);
    await session.screenshot("browsers-sfx-placed");
  });

  test("finds the bubble through its category card in the bubble tool and places it", async () => {
    await click(session, ".tvk-rail-item:has(.tvk-icon-rail-bubble)");
    const cards =
      await session.waitFor(`const names = [...document.querySelectorAll(".tvk-category-card-name")].map((n) => n.textContent);
      return names.includes("Round ones") && names;`);
    assert.ok(
      cards.length >= 2,
      "the core pack's bubble categories are listed beside the new one",
    );
    await click(
      session,
      `.tvk-category-card[data-category-key="${PACK_ID}/round"]`,
    );
    const opened =
      await session.waitFor(`const names = [...document.querySelectorAll(".tvk-asset-grid .tvk-sfx-card-name")].map((n) => n.textContent);
      return names.length > 0 && { names, back: !!document.querySelector(".tvk-category-back") };`);
    assert.deepEqual(opened, { names: ["Puff"], back: true });
    await click(
      session,
      `.tvk-asset-grid .tvk-sfx-card[data-asset-key="${PACK_ID}/puff"] .tvk-sfx-card-select`,
    );
    const placed = await session.waitFor(
      `${EDITOR} const all = editor.getState().page.layers; return all.length === 2 && all[1].svgSource;`,
    );
    assert.equal(placed, `${PACK_ID}/puff`);
    // The tail row speaks of the selected bubble.
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-tail-action")?.disabled;`,
      ),
      false,
    );
  });

  test("a vertical text takes a red fill and a 4 px white outline from the bar; a saved preset; undo", async () => {
    const text = await insertVerticalText(session, "ドン");
    const before = await textPixels(session, text.id);
    assert.equal(before.red, 0);
    assert.ok(
      before.dark > 50,
      `the default dark outline shows (${before.dark})`,
    );

    // The pack's red preset: red fill, white outline.
    await click(
      session,
      `.tvk-preset.is-pack[data-preset-key="${PACK_ID}/red"] .tvk-preset-swatch`,
    );
    const steps = [
      await session.waitFor(
        `${EDITOR} const layer = editor.getState().page.layers.at(-1); return layer.fill === "#ff0000" && { fill: layer.fill, stroke: layer.stroke, strokeWidth: layer.strokeWidth };`,
      ),
    ];
    assert.deepEqual(steps[0], {
      fill: "#ff0000",
      stroke: "#ffffff",
      strokeWidth: 6,
    });

    // The outline width by keyboard on the range: Home, then four steps up.
    await session.evaluate(
      `document.querySelector(".tvk-props-outline-width").focus(); return null;`,
    );
    for (const key of ["\uE011", "\uE014", "\uE014", "\uE014", "\uE014"]) {
      await session.pressKeys([key]);
      const expected = steps.length === 1 ? 0 : steps.at(-1).strokeWidth + 1;
      steps.push(
        await session.waitFor(
          `${EDITOR} const layer = editor.getState().page.layers.at(-1); return layer.strokeWidth === arguments[0] && { fill: layer.fill, stroke: layer.stroke, strokeWidth: layer.strokeWidth };`,
          {},
          expected,
        ),
      );
    }
    assert.equal(steps.at(-1).strokeWidth, 4);
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-props-outline-width + .tvk-props-value").textContent;`,
      ),
      "4px",
    );
    const after = await textPixels(session, text.id);
    assert.ok(after.red > 40, `the glyphs are red (${after.red})`);
    // The placed artwork under the text keeps its own dark pixels; the text's dark outline is gone.
    assert.ok(
      after.dark < before.dark - 100,
      `the dark outline is gone (${before.dark} before, ${after.dark} after)`,
    );
    await session.screenshot("browsers-text-red");

    // Saving the current pair as a colour preset.
    await click(session, ".tvk-props-bar .tvk-preset-add");
    await session.waitFor(
      `return !!document.querySelector(".tvk-preset-popover .tvk-preset-submit");`,
    );
    await click(session, ".tvk-preset-popover .tvk-preset-submit");
    const saved = await session.waitFor(
      `const { userPresets } = window.__brindleworkEditor; return userPresets.colors.length === 1 && userPresets.colors[0];`,
    );
    assert.deepEqual(
      { fill: saved.fill, stroke: saved.stroke },
      { fill: "#ff0000", stroke: "#ffffff" },
    );
    assert.ok(
      await session.waitFor(
        `return [...document.querySelectorAll(".tvk-preset.is-user .tvk-preset-swatch")].map((n) => n.title).join() === "My preset 1";`,
      ),
    );

    // Undo walks back through every step: the widths, the preset, the text, the bubble, the sound effect.
    for (const expected of [
      ...steps.slice(0, -1).reverse(),
      { fill: "#ffffff", stroke: "#171717", strokeWidth: 6 },
    ]) {
      await undo(session);
      await sleep(300);
      const now =
        await session.evaluate(`${EDITOR} const layer = editor.getState().page.layers.at(-1);
        return { fill: layer.fill, stroke: layer.stroke, strokeWidth: layer.strokeWidth };`);
      assert.deepEqual(now, expected);
    }
    for (const count of [2, 1, 0]) {
      await undo(session);
      await session.waitFor(
        `${EDITOR} return editor.getState().page.layers.length === arguments[0];`,
        {},
        count,
      );
    }
    presetsFile = await session
      .waitFor(`return true;`)
      .then(() => findFile(session.folders.root, "user-presets.json"));
    assert.ok(presetsFile, "the presets file was written");
  });

  test("after a restart the saved preset restyles another layer, and undo takes it back", async () => {
    const relative = path.relative(session.folders.root, presetsFile);
    const stored = execFileSync("cat", [presetsFile]).toString();
    await session.close();
    session = await launch({
      localStorage: { "tavrinok.language": "en" },
      setup: (folders) => {
        mkdirSync(path.dirname(path.join(folders.root, relative)), {
          recursive: true,
        });
        writeFileSync(path.join(folders.root, relative), stored);
      },
    });
    await session.setWindowRect({ width: 1400, height: 900 });
    await session.waitFor(`return !!document.querySelector(".tvk-rail");`);
    const text = await insertVerticalText(session, "ゴゴ");
    assert.equal(text.fill, "#ffffff");
    await session.waitFor(
      `return !!document.querySelector(".tvk-preset.is-user .tvk-preset-swatch");`,
    );
    await click(session, ".tvk-preset.is-user .tvk-preset-swatch");
    const styled = await session.waitFor(
      `${EDITOR} const layer = editor.getState().page.layers.at(-1); return layer.fill === "#ff0000" && [layer.fill, layer.stroke];`,
    );
    assert.deepEqual(styled, ["#ff0000", "#ffffff"]);
    const pixels = await textPixels(session, text.id);
    assert.ok(pixels.red > 40, `the glyphs are red (${pixels.red})`);
    await undo(session);
    const undone = await session.waitFor(
      `${EDITOR} const layer = editor.getState().page.layers.at(-1); return layer.fill === "#ffffff" && [layer.fill, layer.stroke];`,
    );
    assert.deepEqual(undone, ["#ffffff", "#171717"]);
  });
});
