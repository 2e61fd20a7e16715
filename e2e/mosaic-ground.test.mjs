// The mosaic ground on the stage is the page as the export draws it: on a page wholly under the
// mask with one-pixel blocks (a filter that changes nothing), the stage's overlay and the exported
// page hold the same picture, however its panels' pictures are placed, cropped and rotated, and
// whatever the page's colour, frame lines and picture layers. The stage's ground is made from the
// pictures decoded at the size the page shows them, the export's from them at full size.
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  artifactsDir,
  exportThroughMenu,
  launchWithProject,
} from "./lib/harness.mjs";
import {
  alphaPng,
  pixelPng,
  projectWithBackgrounds,
} from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const CANVAS = { width: 1066, height: 1491 };
// Quarters of four colours crossed by dark bands: a misplaced, uncropped or unrotated picture moves
// large areas of colour.
const QUARTERS = pixelPng(2400, 3200, (x, y) => {
  if (x % 400 < 40 || y % 400 < 40) return [20, 20, 20];
  if (x < 1200) return y < 1600 ? [230, 40, 40] : [40, 200, 60];
  return y < 1600 ? [40, 60, 230] : [240, 220, 40];
});

function project() {
  const base = projectWithBackgrounds(1);
  const top = [
    [0, 0],
    [CANVAS.width, 0],
    [CANVAS.width, 700],
    [0, 700],
  ];
  const bottom = [
    [0, 760],
    [CANVAS.width, 760],
    [CANVAS.width, CANVAS.height],
    [0, CANVAS.height],
  ];
  return {
    ...base,
    pages: [
      {
        id: "page-1",
        canvas: CANVAS,
        backgroundColor: "#f4e6d0",
        template: {
          id: "two",
          printPreset: "B5",
          panels: [
            {
              id: "top",
              points: top,
              imageFile: "pages/page-1/images/top.png",
              imageWidth: 2400,
              imageHeight: 3200,
              offsetX: -80,
              offsetY: -300,
              scale: 0.5,
              scaleY: 0.4,
              rotation: 12,
              crop: { x: 200, y: 400, width: 1800, height: 2400 },
            },
            {
              id: "bottom",
              points: bottom,
              offsetX: 0,
              offsetY: 0,
              scale: 1,
              rotation: 0,
            },
          ],
        },
        layers: [
          {
            id: "picture",
            type: "image",
            name: "picture",
            x: 600,
            y: 1100,
            scale: 0.8,
            rotation: -20,
            opacity: 0.7,
            width: 600,
            height: 800,
            crop: { x: 100, y: 0, width: 400, height: 700 },
            imageFile: "pages/page-1/images/picture.png",
          },
        ],
        mosaic: {
          maskFile: "pages/page-1/mosaic-mask.png",
          type: "block",
          blockSize: 1,
          blurStrength: 25,
        },
      },
    ],
    editor: { ...base.editor, zoom: 0.4, activePageId: "page-1" },
  };
}

// The RGBA pixels of a PNG (arguments[0], base64) and of the stage's overlay, compared: the mean
// difference of the colour channels and the share of pixels whose colour is far off.
const COMPARE = `
  const bytes = Uint8Array.from(atob(arguments[0]), (char) => char.charCodeAt(0));
  const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
  const canvas = new OffscreenCanvas(image.width, image.height);
  const drawing = canvas.getContext("2d");
  drawing.drawImage(image, 0, 0);
  const exported = drawing.getImageData(0, 0, image.width, image.height).data;
  const overlay = document.querySelector(".tvk-mosaic-overlay");
  if (overlay.width !== image.width || overlay.height !== image.height)
    return { size: [overlay.width, overlay.height, image.width, image.height] };
  const shown = overlay.getContext("2d").getImageData(0, 0, overlay.width, overlay.height).data;
  let total = 0, far = 0, transparent = 0;
  for (let i = 0; i < shown.length; i += 4) {
    if (shown[i + 3] < 250) transparent++;
    let worst = 0;
    for (let c = 0; c < 3; c++) {
      const d = Math.abs(shown[i + c] - exported[i + c]);
      total += d;
      worst = Math.max(worst, d);
    }
    if (worst > 60) far++;
  }
  const pixels = shown.length / 4;
  return { mean: total / pixels / 3, far: far / pixels, transparent: transparent / pixels };
`;

describe("the mosaic ground", () => {
  let session;
  before(async () => {
    session = await launchWithProject({
      file: "ground.tvk",
      project: project(),
      entries: [
        { path: "pages/page-1/images/top.png", bytes: QUARTERS },
        {
          path: "pages/page-1/images/picture.png",
          bytes: pixelPng(600, 800, (x, y) =>
            (Math.floor(x / 50) + Math.floor(y / 50)) % 2
              ? [250, 250, 250]
              : [90, 30, 160],
          ),
        },
        {
          path: "pages/page-1/mosaic-mask.png",
          bytes: alphaPng(CANVAS.width, CANVAS.height, () => 255),
        },
      ],
      windowRect: { width: 1280, height: 900 },
    });
  });
  after(() => session?.close());

  test("shows on the stage the page the export draws", async () => {
    // The ground has come once the overlay is opaque where the mask is.
    await session.waitFor(
      `const overlay = document.querySelector(".tvk-mosaic-overlay");
       return !!overlay && overlay.width > 0 && overlay.getContext("2d").getImageData(500, 300, 1, 1).data[3] === 255;`,
      { timeout: 30000 },
    );
    const target = path.join(session.folders.home, "ground-page.png");
    await exportThroughMenu(session, 1);
    await session.answerFileDialog("Save", target);
    for (let i = 0; i < 100 && !existsSync(target); i++) await sleep(100);
    assert.ok(existsSync(target), "the page was exported");
    await sleep(300);
    const exported = readFileSync(target);
    writeFileSync(
      path.join(artifactsDir, "mosaic-ground-export.png"),
      exported,
    );

    const seen = await session.evaluate(COMPARE, exported.toString("base64"));
    assert.equal(seen.size, undefined, `sizes differ: ${seen.size}`);
    assert.ok(
      seen.transparent < 0.001,
      `the overlay covers the page: ${JSON.stringify(seen)}`,
    );
    // Resampling differs a little between a picture decoded small and one drawn small.
    assert.ok(
      seen.mean < 4,
      `the stage's ground is the exported page: ${JSON.stringify(seen)}`,
    );
    assert.ok(
      seen.far < 0.01,
      `the stage's ground is the exported page: ${JSON.stringify(seen)}`,
    );
  });

  test("is made by the worker from the pictures' previews", async () => {
    // The pictures come to the worker as previews the page made; were it unable to read them, the
    // script thread would make the ground from the originals and say so.
    await session.evaluate(`
      window.__groundWarnings = [];
      const warn = console.warn;
      console.warn = (...args) => {
        window.__groundWarnings.push(args.map(String).join(" "));
        warn.apply(console, args);
      };
      window.__brindleworkEditor.editor.run("updateMosaicSettings", { blurStrength: 30 });
    `);
    await sleep(3000);
    const warnings = await session.evaluate(`return window.__groundWarnings;`);
    assert.deepEqual(
      warnings.filter((warning) => warning.includes("mosaic ground")),
      [],
    );
  });
});
