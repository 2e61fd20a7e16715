// Pictures chosen for a panel in the real window, through the native open dialog: a photo turned by
// its Exif orientation is stored upright, a plain PNG is stored exactly as it came, and a large
// picture is converted while the loading overlay shows and the window keeps answering.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";
import {
  columnsPng,
  noisePng,
  pngChunkTypes,
  withPngChunk,
} from "./lib/projectFile.mjs";

/** An Exif segment (APP1) saying the stored pixels are shown turned a quarter clockwise (orientation 6). */
function exifTurnedClockwise() {
  const tiff = Buffer.from([
    ...[0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08], // big-endian, first directory at 8
    ...[0x00, 0x01], // one entry
    ...[0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00], // Orientation, SHORT, 6
    ...[0x00, 0x00, 0x00, 0x00], // no next directory
  ]);
  const body = Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff]);
  const length = Buffer.alloc(2);
  length.writeUInt16BE(body.length + 2, 0);
  return Buffer.concat([Buffer.from([0xff, 0xe1]), length, body]);
}

const sha = (bytes) => createHash("sha256").update(bytes).digest("hex");

describe("picture import", () => {
  let session;
  let folder;
  let files;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-import-"));
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(`return !!document.querySelector(".tvk-stage");`);
    // A 64 x 32 JPEG made by the web view itself, red in its top-left 16 x 16 and blue elsewhere.
    const jpeg = await session.evaluate(`
      const canvas = new OffscreenCanvas(64, 32);
      const drawing = canvas.getContext("2d");
      drawing.fillStyle = "#0000ff";
      drawing.fillRect(0, 0, 64, 32);
      drawing.fillStyle = "#ff0000";
      drawing.fillRect(0, 0, 16, 16);
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: "image/jpeg", quality: 1 })).arrayBuffer());
      let text = "";
      for (const byte of bytes) text += String.fromCharCode(byte);
      return btoa(text);`);
    const plain = Buffer.from(jpeg, "base64");
    assert.deepEqual([...plain.subarray(0, 2)], [0xff, 0xd8]);
    files = {
      turned: path.join(folder, "turned.jpg"),
      plain: path.join(folder, "plain.png"),
      gamma: path.join(folder, "gamma.png"),
      large: path.join(folder, "large.png"),
    };
    writeFileSync(
      files.turned,
      Buffer.concat([
        plain.subarray(0, 2),
        exifTurnedClockwise(),
        plain.subarray(2),
      ]),
    );
    writeFileSync(files.plain, noisePng(200, 150));
    writeFileSync(
      files.gamma,
      withPngChunk(
        noisePng(200, 150),
        "gAMA",
        Buffer.from([0x00, 0x00, 0xb1, 0x8f]),
      ),
    );
    // Large enough that converting it takes a while; the sRGB chunk rules out keeping it as it is.
    writeFileSync(
      files.large,
      withPngChunk(
        columnsPng(4000, 5000, (x) => [x % 256, 80, 160]),
        "sRGB",
        Buffer.from([0]),
      ),
    );
  });

  after(async () => {
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  /** A new two-panel page as the active one, shown on the stage. */
  async function newPage() {
    const pageId = await session.evaluate(
      `${EDITOR}
      editor.addPage();
      await editor.applyTemplate("2koma-01", null, "B5");
      editor.setZoom(0.4);
      return editor.getState().page.id;`,
    );
    await session.waitFor(
      `${EDITOR}
      if (editor.getState().page.id !== arguments[0]) return false;
      if (!document.querySelector('.tvk-template [data-panel-id="panel-1"] .tvk-panel-empty')) return false;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return true;`,
      { timeout: 60000 },
      pageId,
    );
  }

  /** Clicks the empty first panel and answers its open dialog with `file`. */
  async function chooseForFirstPanel(file) {
    const shown = session.nativeWindows("Open").length;
    await session.click(
      '.tvk-template [data-panel-id="panel-1"] .tvk-panel-empty',
    );
    await session.answerFileDialog("Open", file, {
      select: "ctrl+l",
      besides: shown,
    });
    await session.nativeWindowsClosed("Open", shown);
  }

  /** The first panel's picture once placed: its size and, with `bytes`, the stored bytes (base64). */
  function placedPicture({ bytes: withBytes = true } = {}) {
    return session.waitFor(
      `${EDITOR}
      const { page, pageAssets } = editor.getState();
      const panel = page.template.panels[0];
      const file = pageAssets.images.get("panel-1");
      if (!panel.imageFile || !file || editor.getState().importing) return false;
      if (!arguments[0]) return { size: [panel.imageWidth, panel.imageHeight] };
      const bytes = await file.bytes();
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { size: [panel.imageWidth, panel.imageHeight], bytes: btoa(text) };`,
      { timeout: 120000 },
      withBytes,
    );
  }

  test("a JPEG turned by its Exif orientation is stored upright: width and height swap, and the red corner is at the top right", async () => {
    await newPage();
    await chooseForFirstPanel(files.turned);
    const placed = await placedPicture();
    assert.deepEqual(placed.size, [32, 64]);
    const png = Buffer.from(placed.bytes, "base64");
    const types = pngChunkTypes(png);
    assert.equal(types[0], "IHDR");
    assert.ok(!types.includes("eXIf"), `no orientation left: ${types}`);
    // The stored picture as any view shows it (which would apply an orientation it carried).
    const corners = await session.evaluate(
      `${EDITOR}
      const file = editor.getState().pageAssets.images.get("panel-1");
      const image = new Image();
      image.crossOrigin = "anonymous";
      image.src = file.previewUrl;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const drawing = canvas.getContext("2d");
      drawing.drawImage(image, 0, 0);
      const at = (x, y) => [...drawing.getImageData(x, y, 1, 1).data.slice(0, 3)];
      return { size: [image.naturalWidth, image.naturalHeight], topLeft: at(2, 2), topRight: at(29, 2), bottomLeft: at(2, 61), bottomRight: at(29, 61) };`,
    );
    assert.deepEqual(corners.size, [32, 64]);
    const near = (actual, expected) =>
      actual.every((value, i) => Math.abs(value - expected[i]) <= 40);
    const red = [255, 0, 0];
    const blue = [0, 0, 255];
    assert.ok(near(corners.topRight, red), `top right ${corners.topRight}`);
    for (const corner of ["topLeft", "bottomLeft", "bottomRight"])
      assert.ok(near(corners[corner], blue), `${corner} ${corners[corner]}`);
  });

  test("a plain PNG is stored byte for byte; one with a gamma chunk is converted", async () => {
    await newPage();
    await chooseForFirstPanel(files.plain);
    const plain = await placedPicture();
    assert.deepEqual(plain.size, [200, 150]);
    assert.equal(
      sha(Buffer.from(plain.bytes, "base64")),
      sha(readFileSync(files.plain)),
    );

    await newPage();
    await chooseForFirstPanel(files.gamma);
    const gamma = await placedPicture();
    assert.deepEqual(gamma.size, [200, 150]);
    const converted = Buffer.from(gamma.bytes, "base64");
    assert.notEqual(sha(converted), sha(readFileSync(files.gamma)));
    assert.equal(pngChunkTypes(converted)[0], "IHDR");
  });

  test("while a large picture is converted, the loading overlay shows and a click is answered before the picture is placed", async () => {
    await newPage();
    await session.evaluate(
      `${EDITOR}
      window.__importClicks = [];
      document.addEventListener("click", (event) => {
        if (!event.target.closest(".tvk-loading")) return;
        const { page, importing } = editor.getState();
        window.__importClicks.push({ importing, placed: !!page.template.panels[0].imageFile });
      }, true);
      return null;`,
    );
    await chooseForFirstPanel(files.large);
    await session.waitFor(
      `${EDITOR} return editor.getState().importing && !!document.querySelector(".tvk-loading.is-window");`,
      { timeout: 60000, interval: 20 },
    );
    await session.click(".tvk-loading.is-window");
    const clicks = await session.evaluate(`return window.__importClicks;`);
    assert.deepEqual(clicks, [{ importing: true, placed: false }]);

    const placed = await placedPicture({ bytes: false });
    assert.deepEqual(placed.size, [4000, 5000]);
    await session.waitFor(`return !document.querySelector(".tvk-loading");`, {
      timeout: 60000,
    });
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-error")?.textContent ?? null;`,
      ),
      null,
    );
  });
});
