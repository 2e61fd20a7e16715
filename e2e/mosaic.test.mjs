// The mosaic tool in the real window, with the X pointer driven by xdotool: a brush stroke over a
// picture shows blocks on the stage; after another paper grows the page, the exported picture is
// covered exactly where the stage shows the cover.
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as EDITOR,
  artifactsDir,
  launch,
} from "./lib/harness.mjs";
import {
  pixelPng,
  projectWithBackgrounds,
  writeProjectFile,
} from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const PICTURE_PATH = "pages/page-1/images/stripes.png";
const RED = [220, 30, 30];
const BLUE = [30, 30, 220];
// Stripes 24 px wide: a 48 px block always averages one red and one blue stripe into purple.
const STRIPES = pixelPng(600, 400, (x) =>
  Math.floor(x / 24) % 2 === 0 ? RED : BLUE,
);
const BLOCK = 48;
const ZOOM = 0.5;

function project() {
  const base = projectWithBackgrounds(1);
  const { backgroundFile: _none, ...page } = base.pages[0];
  const { imageFile: _picture, ...panel } = page.template.panels[0];
  return {
    ...base,
    pages: [
      {
        ...page,
        template: { ...page.template, panels: [panel] },
        layers: [
          {
            id: "stripes",
            type: "image",
            name: "stripes",
            x: 533,
            y: 500,
            scale: 1,
            rotation: 0,
            width: 600,
            height: 400,
            imageFile: PICTURE_PATH,
          },
        ],
      },
    ],
    editor: { ...base.editor, zoom: ZOOM, activePageId: "page-1" },
  };
}

// The box, in page pixels, of the pixels that are purple with purple all around them (so that a
// stripe edge blurred on the stage does not count): the blocks of the mosaic. arguments[0] is a PNG
// as base64; arguments[1] maps page points to its pixels ({ left, top, scale }).
const COVERED_BOX = `
  const bytes = Uint8Array.from(atob(arguments[0]), (char) => char.charCodeAt(0));
  const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
  const canvas = new OffscreenCanvas(image.width, image.height);
  const drawing = canvas.getContext("2d");
  drawing.drawImage(image, 0, 0);
  const data = drawing.getImageData(0, 0, image.width, image.height).data;
  const { left, top, scale, width, height } = arguments[1];
  const purpleAt = (x, y) => {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    const i = (y * image.width + x) * 4;
    return data[i] > 70 && data[i + 2] > 70 && data[i + 1] < 80;
  };
  let box = null, count = 0;
  const x0 = Math.max(0, Math.floor(left)), y0 = Math.max(0, Math.floor(top));
  const x1 = Math.min(image.width, Math.ceil(left + width * scale)), y1 = Math.min(image.height, Math.ceil(top + height * scale));
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      let all = true;
      for (let dy = -1; dy <= 1 && all; dy++) for (let dx = -1; dx <= 1 && all; dx++) all = purpleAt(x + dx, y + dy);
      if (!all) continue;
      count++;
      const px = (x - left) / scale, py = (y - top) / scale;
      box = box ? { left: Math.min(box.left, px), top: Math.min(box.top, py), right: Math.max(box.right, px), bottom: Math.max(box.bottom, py) } : { left: px, top: py, right: px, bottom: py };
    }
  }
  return { box, count };
`;

describe("the mosaic tool", () => {
  let session;
  let origin;
  const x = (n) => String(Math.round(n));

  /** Where the stage lies in the window, and its zoom. */
  const stageRect = () =>
    session.evaluate(
      `${EDITOR} const r = document.querySelector(".tvk-stage").getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height, zoom: editor.project.editor.zoom };`,
    );

  async function screenOf(point) {
    const stage = await stageRect();
    return {
      x: origin.x + stage.left + point.x * stage.zoom,
      y: origin.y + stage.top + point.y * stage.zoom,
    };
  }

  /** The covered box of the stage as the window shows it, in page pixels. */
  async function coveredOnStage(name) {
    const stage = await stageRect();
    const shot = await session.screenshotData();
    writeFileSync(
      path.join(artifactsDir, `${name}.png`),
      Buffer.from(shot, "base64"),
    );
    const scale = await session.evaluate(`return devicePixelRatio;`);
    const canvas = await session.evaluate(
      `${EDITOR} return editor.page.canvas;`,
    );
    return session.evaluate(COVERED_BOX, shot, {
      left: stage.left * scale,
      top: stage.top * scale,
      scale: stage.zoom * scale,
      ...canvas,
    });
  }

  before(async () => {
    session = await launch({
      firstStart: true,
      setup: (folders) =>
        writeProjectFile(path.join(folders.home, "mosaic.tvk"), project(), [
          { path: PICTURE_PATH, bytes: STRIPES },
        ]),
      args: (folders) => [path.join(folders.home, "mosaic.tvk")],
    });
    await session.setWindowRect({ width: 1280, height: 900 });
    await session.waitFor(
      `return document.title.startsWith("mosaic.tvk") && !document.querySelector(".tvk-loading") && !!document.querySelector('.tvk-layer[data-layer-id="stripes"] img');`,
      { timeout: 30000 },
    );
    await session.waitFor(
      `return !!document.querySelector(".tutorial-close");`,
    );
    await session.evaluate(
      `document.querySelector(".tutorial-close").click(); return null;`,
    );
    await session.waitFor(
      `return !document.querySelector(".tutorial-close, .tutorial-layer");`,
    );

    origin = await session.clientOrigin();
  });
  after(() => session?.close());

  test("a brush stroke over the picture shows blocks there and nowhere else, as one entry of its own history", async () => {
    await session.click(".tvk-rail .tvk-rail-item:nth-of-type(9)");
    await session.waitFor(
      `return !!document.querySelector(".tvk-mosaic-tool") && !!document.querySelector(".tvk-mosaic-paint-surface");`,
    );
    await session.evaluate(
      `${EDITOR} editor.run("updateMosaicSettings", { blockSize: ${BLOCK} }); return null;`,
    );

    // Brush 40 from (350, 500) to (650, 500): page points inside the picture (233..833, 300..700).
    const from = await screenOf({ x: 350, y: 500 });
    const to = await screenOf({ x: 650, y: 500 });
    session.xdotool("mousemove", x(from.x), x(from.y));
    await sleep(80);
    session.xdotool("mousedown", "1");
    for (let i = 1; i <= 10; i++) {
      session.xdotool(
        "mousemove",
        x(from.x + ((to.x - from.x) * i) / 10),
        x(from.y),
      );
      await sleep(40);
    }
    session.xdotool("mouseup", "1");
    await session.waitFor(
      `${EDITOR} return !!editor.page.mosaic?.maskFile && !!editor.pageAssets.mosaicMask && !document.querySelector(".tvk-mosaic-hint")?.textContent.includes("…");`,
      { timeout: 20000 },
    );
    const history = await session.evaluate(
      `return [...document.querySelectorAll(".tvk-header-history button")].map((b) => b.disabled);`,
    );
    assert.deepEqual(
      history,
      [false, true],
      "the header offers the stroke's undo",
    );

    let seen;
    for (let i = 0; i < 10; i++) {
      seen = await coveredOnStage("mosaic-stroke");
      if (seen.box && seen.count > 200) break;
      await sleep(500);
    }
    assert.ok(seen.box, `blocks appear on the stage: ${JSON.stringify(seen)}`);
    // The stroke's band, grown by the blocks it touches, and nothing outside it.
    assert.ok(
      seen.box.left >= 300 &&
        seen.box.right <= 700 &&
        seen.box.top >= 430 &&
        seen.box.bottom <= 570,
      `the blocks lie along the stroke: ${JSON.stringify(seen.box)}`,
    );
    assert.ok(
      seen.box.right - seen.box.left > 250,
      `the blocks run the stroke's length: ${JSON.stringify(seen.box)}`,
    );
  });

  test("after another paper, the exported page is covered where the stage shows the cover", async () => {
    await session.evaluate(
      `${EDITOR} editor.run("applyTemplate", "full", null, "A4"); return null;`,
    );
    await session.waitFor(
      `${EDITOR} return editor.page.canvas.width === 1225 && editor.page.canvas.height === 1718;`,
    );
    await session.evaluate(`${EDITOR} editor.setZoom(0.4); return null;`);
    await session.waitFor(
      `${EDITOR} return Math.abs(document.querySelector(".tvk-stage").getBoundingClientRect().width - 1225 * 0.4) < 1;`,
    );
    await sleep(1500);

    let onStage;
    for (let i = 0; i < 10; i++) {
      onStage = await coveredOnStage("mosaic-after-paper");
      if (onStage.box && onStage.count > 200) break;
      await sleep(500);
    }
    assert.ok(
      onStage.box,
      `the stage still shows the cover: ${JSON.stringify(onStage)}`,
    );

    const target = path.join(session.folders.home, "mosaic-page.png");
    await session.click(".tvk-header-actions button:has(.tvk-icon-export)");
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-menu button");`,
    );
    await session.click(".tvk-header-menu button:nth-of-type(1)");
    await session.answerFileDialog("Save", target);
    for (let i = 0; i < 100 && !existsSync(target); i++) await sleep(100);
    assert.ok(existsSync(target), "the page was exported");
    await sleep(300);
    const exported = readFileSync(target);
    writeFileSync(path.join(artifactsDir, "mosaic-export.png"), exported);
    const inExport = await session.evaluate(
      COVERED_BOX,
      exported.toString("base64"),
      { left: 0, top: 0, scale: 1, width: 1225, height: 1718 },
    );
    assert.ok(
      inExport.box,
      `the export is covered: ${JSON.stringify(inExport)}`,
    );

    // The stored mask is stretched to the grown page on both: about 1.15 times the stroke's place.
    const tolerance = 8;
    for (const side of ["left", "top", "right", "bottom"]) {
      assert.ok(
        Math.abs(onStage.box[side] - inExport.box[side]) <= tolerance,
        `${side}: stage ${JSON.stringify(onStage.box)}, export ${JSON.stringify(inExport.box)}`,
      );
    }
    assert.ok(
      inExport.box.left > 350 && inExport.box.right > 700,
      `the cover grew with the page: ${JSON.stringify(inExport.box)}`,
    );
  });
});
