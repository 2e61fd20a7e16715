// Pictures in the real window: the upload button's native dialog fills the gallery, a PNG dragged
// from another program lands in the panel under the pointer, a picture chosen for a page without
// panels becomes its background (one too large for a page is scaled down to fit), and all of them
// survive saving and reopening.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import {
  buildDragSource,
  dragFromSource,
  startDragSource,
} from "./lib/dragSource.mjs";
import {
  EDITOR_CONTEXT as EDITOR,
  ensureDisplay,
  launch,
} from "./lib/harness.mjs";
import { noisePng } from "./lib/projectFile.mjs";

describe("pictures", () => {
  let session;
  let folder;
  let files;
  let dragProgram;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-pictures-"));
    dragProgram = buildDragSource(folder);
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.setWindowRect({ width: 1280, height: 800 });
    await session.waitFor(`return !!document.querySelector(".tvk-stage");`);
    // A JPEG made by the web view itself, so that the test needs no image tool.
    const jpeg = await session.evaluate(`
      const canvas = new OffscreenCanvas(320, 240);
      const drawing = canvas.getContext("2d");
      drawing.fillStyle = "#3366cc";
      drawing.fillRect(0, 0, 320, 240);
      const bytes = new Uint8Array(await (await canvas.convertToBlob({ type: "image/jpeg" })).arrayBuffer());
      let text = "";
      for (const byte of bytes) text += String.fromCharCode(byte);
      return btoa(text);`);
    files = {
      png: path.join(folder, "scan.png"),
      jpeg: path.join(folder, "photo.jpg"),
      dropped: path.join(folder, "dropped.png"),
      background: path.join(folder, "illustration.png"),
      huge: path.join(folder, "banner.png"),
    };
    writeFileSync(files.png, noisePng(200, 150));
    writeFileSync(files.jpeg, Buffer.from(jpeg, "base64"));
    writeFileSync(files.dropped, noisePng(400, 300));
    writeFileSync(files.background, noisePng(600, 400));
    writeFileSync(files.huge, noisePng(5000, 100));
  });

  after(async () => {
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  /** Answers the native open dialog that `open` brings up with the path, typed as a person would. */
  async function chooseInDialog(open, file) {
    const shown = session.nativeWindows("Open").length;
    await open();
    await session.answerFileDialog("Open", file, {
      select: "ctrl+l",
      besides: shown,
    });
    await session.nativeWindowsClosed("Open", shown);
  }

  /** A new page as the active one; without panels when `bare`. */
  async function newPage({ bare = false, template } = {}) {
    const pageId = await session.evaluate(
      `${EDITOR}
      editor.addPage();
      if (arguments[0]) editor.clearTemplate();
      if (arguments[1]) await editor.applyTemplate(arguments[1], null, "B5");
      editor.setZoom(0.4);
      return editor.getState().page.id;`,
      bare,
      template ?? null,
    );
    // The new page is on the stage at its zoom, and a frame has been laid out since.
    await session.waitFor(
      `${EDITOR}
      const { page, project } = editor.getState();
      if (page.id !== arguments[0] || project.editor.zoom !== 0.4) return false;
      if (!document.querySelector(arguments[1] ? ".tvk-stage-empty" : ".tvk-template .tvk-panel-empty")) return false;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return true;`,
      { timeout: 60000 },
      pageId,
      bare,
    );
  }

  test("the upload button's dialog adds a PNG and a JPEG to the gallery and places each", async () => {
    // The fifth tool of the rail is the upload tool.
    await session.click(".tvk-rail .tvk-rail-item:nth-child(5)");
    await session.waitFor(
      `return !!document.querySelector(".tvk-upload-button");`,
    );
    for (const [index, file] of [files.png, files.jpeg].entries()) {
      await chooseInDialog(() => session.click(".tvk-upload-button"), file);
      // The picture coming in keeps the loading overlay over the window until it is placed.
      await session.waitFor(
        `${EDITOR}
        const { project, importing } = editor.getState();
        return (project.uploads ?? []).length === arguments[0] && !importing && !document.querySelector(".tvk-loading");`,
        { timeout: 60000 },
        index + 1,
      );
    }
    const gallery = await session.waitFor(
      `${EDITOR}
      const uploads = editor.getState().project.uploads ?? [];
      const tiles = [...document.querySelectorAll(".tvk-upload-grid .tvk-upload-tile .tvk-upload-thumb")];
      // Each picture is placed on the page after it joins the gallery.
      const layers = editor.getState().page.layers;
      return uploads.length === 2 && tiles.length === 2 && layers.length === 2 && tiles.every((tile) => tile.complete && tile.naturalWidth > 0) && {
        uploads: uploads.map((upload) => [upload.name, upload.width, upload.height]),
        names: tiles.map((tile) => tile.alt),
        layers: layers.map((layer) => [layer.name, layer.width, layer.height]),
      };`,
      { timeout: 60000 },
    );
    assert.deepEqual(gallery.uploads, [
      ["scan.png", 200, 150],
      ["photo.jpg", 320, 240],
    ]);
    assert.deepEqual(gallery.names, ["scan.png", "photo.jpg"]);
    assert.deepEqual(gallery.layers, [
      ["scan.png", 200, 150],
      ["photo.jpg", 320, 240],
    ]);
    await session.screenshot("pictures-gallery");
  });

  test("a PNG dragged from another program onto the lower panel of a two-panel page lands in that panel", async () => {
    await newPage({ template: "2koma-01" });
    // The lower panel's middle, in window pixels (the window sits at the screen's origin).
    const target = await session.evaluate(`
      const slot = document.querySelector('.tvk-template [data-panel-id="panel-2"] .tvk-panel-empty').getBoundingClientRect();
      return { x: Math.round(slot.left + slot.width / 2), y: Math.round(slot.top + slot.height / 2) };`);
    const source = startDragSource(
      dragProgram,
      await ensureDisplay(),
      1300,
      100,
      [pathToFileURL(files.dropped).href],
    );
    try {
      await source.ready;
      await dragFromSource(session, [target], undefined, {
        source,
        until: `${EDITOR} return context.panelTargets.dragPanelId === "panel-2";`,
      });
      const placed = await session.waitFor(
        `${EDITOR}
        const { page, pageAssets } = editor.getState();
        const [first, second] = page.template.panels;
        return second.imageFile && document.querySelector('[data-panel-id="panel-2"] .tvk-panel-image') && {
          first: first.imageFile ?? null, second: [second.imageWidth, second.imageHeight], stored: [...pageAssets.images.keys()], layers: page.layers.length,
        };`,
        { timeout: 60000 },
      );
      assert.deepEqual(placed, {
        first: null,
        second: [400, 300],
        stored: ["panel-2"],
        layers: 0,
      });
      await session.screenshot("pictures-dropped-into-panel");
    } finally {
      source.child.kill();
    }
  });

  test("a picture chosen for a page without panels becomes its background; one of 5000 x 100 is scaled down to 4096 x 82", async () => {
    await newPage({ bare: true });
    await chooseInDialog(
      () => session.click(".tvk-stage-empty"),
      files.background,
    );
    const shown = await session.waitFor(
      `${EDITOR}
      const { page, pageAssets } = editor.getState();
      const image = document.querySelector(".tvk-stage-background .tvk-panel-image");
      return image && image.complete && pageAssets.background && { canvas: page.canvas, template: page.template ?? null, file: page.backgroundFile, status: editor.getState().status };`,
      { timeout: 60000 },
    );
    assert.deepEqual(shown.canvas, { width: 600, height: 400 });
    assert.equal(shown.template, null);
    assert.match(shown.file, /^pages\/.+\/background\.png$/);
    assert.equal(shown.status, "editor.status.backgroundLoaded");
    await session.screenshot("pictures-background");

    await newPage({ bare: true });
    await chooseInDialog(() => session.click(".tvk-stage-empty"), files.huge);
    const scaled = await session.waitFor(
      `${EDITOR}
      const { status, page, pageAssets } = editor.getState();
      return status === "editor.status.backgroundScaled" && pageAssets.background && { canvas: page.canvas, template: page.template ?? null };`,
      { timeout: 60000 },
    );
    assert.deepEqual(scaled, {
      canvas: { width: 4096, height: 82 },
      template: null,
    });
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-error")?.textContent ?? null;`,
      ),
      null,
    );
  });

  test("after saving and reopening, every picture is in place", async () => {
    const target = path.join(session.folders.home, "pictures");
    await session.click(".tvk-header-file-actions button:has(.tvk-icon-save)");
    await session.answerFileDialog("Save", target);
    await session.waitFor(
      `return document.title === "pictures.tvk — Brindlework";`,
      { timeout: 60000 },
    );

    const SUMMARY = `${EDITOR}
      const { project, assets } = editor.getState();
      const size = async (file) => {
        if (!file) return null;
        const image = new Image();
        image.src = file.previewUrl;
        await image.decode();
        return [image.naturalWidth, image.naturalHeight];
      };
      const pages = [];
      for (const page of project.pages) {
        const stored = assets.pages.get(page.id);
        const layers = [];
        for (const layer of page.layers) layers.push([layer.name, await size(stored?.images.get(layer.id))]);
        const panels = [];
        for (const panel of page.template?.panels ?? []) if (panel.imageFile) panels.push([panel.id, await size(stored?.images.get(panel.id))]);
        pages.push({ layers, panels, background: page.backgroundFile ? await size(stored?.background) : null, canvas: page.canvas });
      }
      const uploads = [];
      for (const upload of project.uploads ?? []) uploads.push([upload.name, await size(assets.uploads.get(upload.id))]);
      return JSON.stringify({ pages, uploads });`;
    const saved = JSON.parse(await session.evaluate(SUMMARY));

    await session.evaluate(
      `${EDITOR} editor.newProject(); await editor.openProject(arguments[0]);`,
      `${target}.tvk`,
    );
    await session.waitFor(
      `return document.title === "pictures.tvk — Brindlework" && !document.querySelector(".tvk-loading");`,
      { timeout: 60000 },
    );
    const reopened = JSON.parse(await session.evaluate(SUMMARY));
    assert.deepEqual(reopened, saved);
    assert.deepEqual(reopened.uploads, [
      ["scan.png", [200, 150]],
      ["photo.jpg", [320, 240]],
    ]);
    assert.deepEqual(reopened.pages[0].layers, [
      ["scan.png", [200, 150]],
      ["photo.jpg", [320, 240]],
    ]);
    assert.deepEqual(reopened.pages[1].panels, [["panel-2", [400, 300]]]);
    assert.deepEqual(reopened.pages[2].background, [600, 400]);
    assert.deepEqual(reopened.pages[3].background, [4096, 82]);
  });
});
