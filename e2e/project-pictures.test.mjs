// The pictures of an open project stay in the host: the stage shows them from the app's origin, a
// save copies what did not change as it is stored, and a damaged entry still fails the open.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT, launchWithProject } from "./lib/harness.mjs";
import { noisePng, projectWithBackgrounds } from "./lib/projectFile.mjs";

const PAGES = 3;
// Pages without a template, so that each shows its background picture on the stage.
const project = projectWithBackgrounds(PAGES);
for (const page of project.pages) delete page.template;
const pictures = Array.from({ length: PAGES }, (_, i) => ({
  path: `pages/page-${i + 1}/background.png`,
  bytes: noisePng(40 + i, 30),
}));

/** Every entry of a zip file as it is stored there: name, method, CRC-32 and the stored data. */
function storedEntries(file) {
  const zip = readFileSync(file);
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const count = zip.readUInt16LE(end + 10);
  let at = zip.readUInt32LE(end + 16);
  const entries = new Map();
  for (let i = 0; i < count; i++) {
    const method = zip.readUInt16LE(at + 10);
    const crc = zip.readUInt32LE(at + 16);
    const size = zip.readUInt32LE(at + 20);
    const nameLength = zip.readUInt16LE(at + 28);
    const skip =
      nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
    const local = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString("utf8");
    const data =
      local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    entries.set(name, {
      method,
      crc,
      data: zip.subarray(data, data + size).toString("hex"),
    });
    at += 46 + skip;
  }
  return entries;
}

// Waits until the stage shows `url` decoded, and answers its size.
const SHOWN = `
  const image = [...document.querySelectorAll(".tvk-stage img")].find((element) => element.getAttribute("src") === arguments[0]);
  return image && image.complete && image.naturalWidth > 0 ? [image.naturalWidth, image.naturalHeight] : null;
`;

describe("a project whose pictures the host keeps", () => {
  let session;
  let file;
  before(async () => {
    session = await launchWithProject({
      file: "kept.tvk",
      project,
      entries: pictures,
    });
    file = path.join(session.folders.home, "kept.tvk");
  });
  after(() => session?.close());

  test("shows them from the app's origin, and saves a change, undone and redone, copying the rest as stored", async () => {
    const url = await session.evaluate(
      `${EDITOR_CONTEXT} return editor.getState().assets.pages.get("page-1").background.previewUrl;`,
    );
    assert.match(url, /^brindlework:\/\/localhost\/pictures\/\d+-[0-9a-f]+$/);
    assert.deepEqual(await session.waitFor(SHOWN, {}, url), [40, 30]);
    const before = storedEntries(file);

    // A picture placed on page 1, taken back and put back again, then saved.
    const placed = await session.evaluate(
      `${EDITOR_CONTEXT}
      const canvas = document.createElement("canvas");
      canvas.width = 12;
      canvas.height = 8;
      canvas.getContext("2d").fillRect(2, 2, 6, 4);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/png"));
      await editor.addImageFile(new File([blob], "mark.png", { type: "image/png" }));
      const file = [...editor.getState().assets.pages.get("page-1").images.values()][0];
      editor.undo();
      if (editor.getState().assets.pages.get("page-1").images.size !== 0) throw "not undone";
      editor.redo();
      const back = [...editor.getState().assets.pages.get("page-1").images.values()][0];
      if (await editor.saveProject(new Map()) === null) throw "not saved";
      return { path: file.path, same: back === file };`,
    );
    assert.equal(placed.same, true);

    const after = storedEntries(file);
    assert.deepEqual(
      [...after.keys()].sort(),
      [...before.keys(), placed.path].sort(),
    );
    for (const [name, stored] of before) {
      if (name !== "project.json")
        assert.deepEqual(after.get(name), stored, name);
    }

    // Reopened, the saved file shows the placed picture from the host too.
    const reopened = await session.evaluate(
      `${EDITOR_CONTEXT}
      await editor.openProject(arguments[0]);
      const page = editor.getState().assets.pages.get("page-1");
      return { layers: editor.getState().project.pages[0].layers.length, url: [...page.images.values()][0].previewUrl };`,
      file,
    );
    assert.equal(reopened.layers, 1);
    assert.deepEqual(await session.waitFor(SHOWN, {}, reopened.url), [12, 8]);
  });

  test("a damaged entry fails the open with its message and keeps the project that was open", async () => {
    const damaged = path.join(session.folders.home, "damaged.tvk");
    const bytes = readFileSync(file);
    // One byte of page 3's picture data, where only its CRC-32 check can notice.
    const entry = storedEntries(file).get("pages/page-3/background.png");
    const at = bytes.indexOf(Buffer.from(entry.data.slice(200, 264), "hex"));
    assert.ok(at > 0);
    bytes[at] ^= 0xff;
    writeFileSync(damaged, bytes);

    const outcome = await session.evaluate(
      `${EDITOR_CONTEXT}
      const before = editor.getState().project;
      let failure = null;
      try {
        await editor.openProject(arguments[0]);
      } catch (error) {
        failure = String(error);
      }
      return { failure, kept: editor.getState().project === before, path: editor.getState().currentPath };`,
      damaged,
    );
    assert.equal(
      outcome.failure,
      "I/O error: invalid entry data (crc-32 mismatch): pages/page-3/background.png",
    );
    assert.equal(outcome.kept, true);
    assert.equal(outcome.path, file);
  });
});
