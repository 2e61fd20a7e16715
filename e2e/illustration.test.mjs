// A page's illustration in the real window, with the X pointer and keys driven by xdotool: the layout
// tool's illustration card opens the native open dialog, the chosen picture covers the page at its
// own size, its handles move and scale it (one undo step each), it survives saving, exporting and
// reopening, and removing it gives the page its one-panel layout back. A print-size picture is
// scaled down to 4096 px on its longer side, and the project still saves and reopens.
import assert from "node:assert/strict";
import {
  existsSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  EDITOR_CONTEXT as EDITOR,
  WATCH_FLASHES,
  launch,
} from "./lib/harness.mjs";
import { columnsPng } from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const RED = [220, 30, 30];
const BLUE = [30, 30, 220];
// Left half red, right half blue.
const halves = (width) => (x) => (x < width / 2 ? RED : BLUE);

/** What the page holds of its layout and illustration, read from the test handle. */
const PAGE = `${EDITOR}
  const { page, pageAssets } = editor.getState();
  return {
    canvas: page.canvas,
    template: page.template?.id ?? null,
    file: page.backgroundFile ?? null,
    transform: page.backgroundTransform ?? null,
    stored: pageAssets.background !== null,
    steps: editor.history.heldSnapshots().length,
    status: editor.getState().status,
  };`;

describe("the page illustration", () => {
  let session;
  let origin;
  let folder;
  let files;
  const x = (n) => String(Math.round(n));

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-illustration-"));
    files = {
      picture: path.join(folder, "artwork.png"),
      print: path.join(folder, "print.png"),
    };
    writeFileSync(files.picture, columnsPng(800, 600, halves(800)));
    writeFileSync(files.print, columnsPng(6000, 8000, halves(6000)));
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1400, height: 900 });
    await session.waitFor(
      `return !!document.querySelector(".tvk-stage .tvk-template .tvk-panel-slot");`,
    );
    origin = await session.clientOrigin();
  });

  after(async () => {
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  /** The window position of an element's centre once it is shown, scrolled into view first. */
  async function centreOf(selector) {
    const centre = await session.waitFor(
      `const element = document.querySelector(arguments[0]);
       if (!element) return null;
       element.scrollIntoView({ block: "nearest" });
       const box = element.getBoundingClientRect();
       return box.width > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`,
      {},
      selector,
    );
    return { x: origin.x + centre.x, y: origin.y + centre.y };
  }

  async function click(selector) {
    const at = await centreOf(selector);
    await sleep(100);
    session.xdotool("mousemove", x(at.x), x(at.y), "click", "1");
  }

  /** Presses at `from`, moves in steps to `to` with Alt held (no snapping) and lets go. */
  async function drag(from, to, steps = 8) {
    session.xdotool("mousemove", x(from.x), x(from.y));
    await sleep(60);
    session.xdotool("mousedown", "1");
    await sleep(60);
    session.xdotool("keydown", "alt");
    for (let i = 1; i <= steps; i += 1) {
      session.xdotool(
        "mousemove",
        x(from.x + ((to.x - from.x) * i) / steps),
        x(from.y + ((to.y - from.y) * i) / steps),
      );
      await sleep(30);
    }
    await sleep(120);
    session.xdotool("mouseup", "1");
    session.xdotool("keyup", "alt");
    await sleep(200);
  }

  /** Answers the native dialog titled `title` that `open` brings up with the path. */
  async function answerDialog(title, open, file) {
    const shown = session.nativeWindows(title).length;
    await open();
    await session.answerFileDialog(title, file, {
      select: title === "Open" ? "ctrl+l" : "ctrl+a",
      besides: shown,
    });
    for (let i = 0; i < 50 && session.nativeWindows(title).length > shown; i++)
      await sleep(100);
  }

  const chooseIllustration = (file) =>
    answerDialog(
      "Open",
      () => click(".tvk-illustration-card .tvk-template-card-select"),
      file,
    );
  const page = () => session.evaluate(PAGE);

  /** Waits until the stage shows the illustration, loaded, over the whole page; answers the page and the picture's size. */
  async function shownIllustration(canvas) {
    const shown = await session.waitFor(
      `${EDITOR}
       const { page } = editor.getState();
       const image = document.querySelector(".tvk-stage-background .tvk-panel-image");
       if (page.canvas.width !== arguments[0].width || !image?.complete || image.naturalWidth === 0 || document.querySelector(".tvk-loading")) return null;
       const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
       const box = image.getBoundingClientRect();
       // The stage may draw a smaller preview: the size is the stored picture's own.
       const original = new Image();
       original.src = image.dataset.pictureSrc ?? image.getAttribute("src");
       await original.decode();
       return { natural: [original.naturalWidth, original.naturalHeight], stage: [stage.width / page.canvas.width, stage.height / page.canvas.height], box: [box.left - stage.left, box.top - stage.top, box.width - stage.width, box.height - stage.height] };`,
      { timeout: 60000 },
      canvas,
    );
    return shown;
  }

  test("the illustration card places a picture over the whole page; its handles move and scale it", async () => {
    await click(".tvk-rail-item:has(.tvk-icon-rail-panels)");
    await session.waitFor(
      `return !!document.querySelector("#tvk-tool-panel .tvk-layout-tool");`,
    );
    await chooseIllustration(files.picture);
    const shown = await shownIllustration({ width: 800, height: 600 });
    assert.deepEqual(shown.natural, [800, 600]);
    // The stage takes the picture's proportions, and the picture covers it exactly.
    assert.ok(
      Math.abs(shown.stage[0] - shown.stage[1]) < 0.01,
      JSON.stringify(shown),
    );
    for (const difference of shown.box)
      assert.ok(Math.abs(difference) < 1, JSON.stringify(shown));
    const placed = await page();
    assert.equal(placed.template, null);
    assert.match(placed.file, /^pages\/.+\/background\.png$/);
    assert.deepEqual(placed.transform, {
      offsetX: 0,
      offsetY: 0,
      scale: 1,
      rotation: 0,
    });
    await session.waitFor(
      `return !!document.querySelector(".tvk-illustration-card.is-active") && !document.querySelector(".tvk-template-section .is-active");`,
    );
    await session.screenshot("illustration-placed");

    // A click on the picture selects it and shows its handles.
    await click(".tvk-stage-background .tvk-panel-slot");
    await session.waitFor(
      `return !!document.querySelector('.tvk-panel-controls[data-controls-for="background"] .tvk-panel-scale');`,
    );
    const zoom = shown.stage[0];
    const before = await page();

    // Three quarters of the way from the picture's centre: three quarters of the scale, about that centre.
    const centre = await centreOf(".tvk-stage-background .tvk-panel-slot");
    const handle = await centreOf(
      '.tvk-panel-controls[data-controls-for="background"] .tvk-panel-scale',
    );
    await drag(handle, {
      x: centre.x + (handle.x - centre.x) * 0.75,
      y: centre.y + (handle.y - centre.y) * 0.75,
    });
    const scaled = await page();
    assert.ok(
      Math.abs(scaled.transform.scale - 0.75) < 0.02,
      JSON.stringify(scaled.transform),
    );
    const s = scaled.transform.scale;
    assert.ok(
      Math.abs(scaled.transform.offsetX - 400 * (1 - s)) < 1 &&
        Math.abs(scaled.transform.offsetY - 300 * (1 - s)) < 1,
      JSON.stringify(scaled.transform),
    );
    assert.equal(
      scaled.steps,
      before.steps + 1,
      "the scaling is one undo step",
    );

    // Dragging the picture moves it by the pointer's travel in page pixels.
    const grip = await centreOf(".tvk-stage-background .tvk-panel-image");
    await drag(grip, { x: grip.x + 60, y: grip.y + 40 });
    const moved = await page();
    assert.ok(
      Math.abs(moved.transform.offsetX - scaled.transform.offsetX - 60 / zoom) <
        1.5,
      JSON.stringify(moved.transform),
    );
    assert.ok(
      Math.abs(moved.transform.offsetY - scaled.transform.offsetY - 40 / zoom) <
        1.5,
      JSON.stringify(moved.transform),
    );
    assert.equal(moved.transform.scale, scaled.transform.scale);
    assert.equal(moved.steps, scaled.steps + 1, "the move is one undo step");
  });

  test("saved, exported and reopened, the illustration is back; removing it restores the one-panel layout", async () => {
    const target = path.join(session.folders.home, "illustrated");
    await answerDialog(
      "Save",
      () => click(".tvk-header-file-actions button:has(.tvk-icon-save)"),
      target,
    );
    await session.waitFor(
      `return document.title === "illustrated.tvk — Brindlework";`,
      { timeout: 20000 },
    );
    const saved = await page();

    const exported = path.join(session.folders.home, "illustrated.png");
    await click(".tvk-header-actions button:has(.tvk-icon-export)");
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-menu button");`,
    );
    await answerDialog(
      "Save",
      () => click(".tvk-header-menu button:nth-of-type(1)"),
      exported,
    );
    for (let i = 0; i < 200 && !existsSync(exported); i++) await sleep(100);
    assert.ok(
      existsSync(exported),
      "the picture was written where the dialog said",
    );
    await sleep(500);
    // The export holds the page at its size, the picture's two halves where the placement puts them.
    const { offsetX, offsetY, scale } = saved.transform;
    const at = (u, v) => [
      Math.round(offsetX + u * scale),
      Math.round(offsetY + v * scale),
    ];
    const pixels = await session.evaluate(
      `const bytes = Uint8Array.from(atob(arguments[0]), (char) => char.charCodeAt(0));
       const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
       const canvas = new OffscreenCanvas(image.width, image.height);
       const drawing = canvas.getContext("2d");
       drawing.drawImage(image, 0, 0);
       const pixel = ([px, py]) => [...drawing.getImageData(px, py, 1, 1).data.slice(0, 3)];
       return { size: [image.width, image.height], left: pixel(arguments[1]), right: pixel(arguments[2]) };`,
      readFileSync(exported).toString("base64"),
      at(200, 300),
      at(600, 300),
    );
    assert.deepEqual(pixels, { size: [800, 600], left: RED, right: BLUE });

    await answerDialog(
      "Open",
      () => click(".tvk-header-file-actions button:has(.tvk-icon-open)"),
      `${target}.tvk`,
    );
    await session.waitFor(
      `${EDITOR} return editor.getState().status === "editor.status.projectOpened";`,
      { timeout: 20000 },
    );
    const shown = await shownIllustration({ width: 800, height: 600 });
    assert.deepEqual(shown.natural, [800, 600]);
    const reopened = await page();
    assert.deepEqual(
      { ...reopened, steps: 0, status: null },
      { ...saved, steps: 0, status: null },
    );
    await session.waitFor(
      `return !!document.querySelector(".tvk-illustration-card.is-active");`,
    );

    await click(".tvk-stage-background .tvk-panel-slot");
    await click(
      '.tvk-panel-controls[data-controls-for="background"] .tvk-panel-delete',
    );
    const cleared = await session.waitFor(`${EDITOR}
      const { page, pageAssets } = editor.getState();
      return page.template?.id === "full" && { canvas: page.canvas, panels: page.template.panels.length, file: page.backgroundFile ?? null, stored: pageAssets.background !== null };`);
    assert.deepEqual(cleared, {
      canvas: { width: 1066, height: 1491 },
      panels: 1,
      file: null,
      stored: false,
    });
    await session.waitFor(
      `return !document.querySelector(".tvk-illustration-card.is-active") && !!document.querySelector('.tvk-template-card.is-active[data-template-id="full"]');`,
    );
  });

  test("a 6000 x 8000 picture becomes a 3072 x 4096 illustration, and the project saves and reopens", async () => {
    // The flash may be gone by the time the picture shows.
    await session.evaluate(WATCH_FLASHES);
    await chooseIllustration(files.print);
    const shown = await shownIllustration({ width: 3072, height: 4096 });
    assert.deepEqual(shown.natural, [3072, 4096]);
    const placed = await page();
    assert.equal(placed.status, "editor.status.backgroundScaled");
    assert.deepEqual(placed.canvas, { width: 3072, height: 4096 });
    assert.ok(
      (await session.evaluate(`return window.__flashesSeen;`)).includes(
        "The picture was scaled down to 4096 px",
      ),
    );

    // The project already has its file: saving writes it without a dialog.
    await click(".tvk-header-file-actions button:has(.tvk-icon-save)");
    await session.waitFor(
      `${EDITOR} return editor.getState().status === "editor.status.projectSaved";`,
      { timeout: 60000 },
    );
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-error")?.textContent ?? null;`,
      ),
      null,
    );

    const target = path.join(session.folders.home, "illustrated.tvk");
    await answerDialog(
      "Open",
      () => click(".tvk-header-file-actions button:has(.tvk-icon-open)"),
      target,
    );
    await session.waitFor(
      `${EDITOR} return editor.getState().status === "editor.status.projectOpened";`,
      { timeout: 60000 },
    );
    const reopened = await shownIllustration({ width: 3072, height: 4096 });
    assert.deepEqual(reopened.natural, [3072, 4096]);
    assert.deepEqual((await page()).canvas, { width: 3072, height: 4096 });
  });
});
