// Files dragged from another program onto the window reach the page as "drag-drop" events.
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
import { ensureDisplay, launch } from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The smallest valid PNG (1x1, transparent): the file only has to exist and look like a picture.
const tinyPng = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==",
  "base64",
);

describe("dropping a file from another program onto the window", () => {
  let session;
  let source;
  let folder;
  let picture;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-drops-"));
    picture = path.join(folder, "picture.png");
    writeFileSync(picture, tinyPng);
    const program = buildDragSource(folder);

    session = await launch();
    await session.evaluate(`
      window.__drops = [];
      await window.__brindlework.listen("drag-drop", (event) => window.__drops.push(event));`);
    // Beside the program's window (0,0 1280x800), never over it.
    source = startDragSource(program, await ensureDisplay(), 1300, 100, [
      pathToFileURL(picture).href,
    ]);
    await source.ready;
    await sleep(300);
  });

  after(async () => {
    source?.child.kill();
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  /** The page's events once one of `type` has come in. */
  function eventsUntil(type) {
    return session
      .waitFor(
        `return window.__drops.some((e) => e.type === arguments[0]) && window.__drops;`,
        {},
        type,
      )
      .catch(async (error) => {
        const seen = await session.evaluate(
          `return JSON.stringify(window.__drops);`,
        );
        throw new Error(
          `${error.message}\nevents: ${seen}\nsource: ${source.output}`,
        );
      });
  }

  test("arrives as an enter, then one drop with its path where it was let go; the page stays put", async () => {
    const release = { x: 640, y: 400 };
    await dragFromSource(session, [release]);
    const drops = await eventsUntil("drop");
    const types = drops.map((event) => event.type).join(",");
    // One enter with the paths, motion only, then the drop: no leave in between.
    assert.match(types, /^enter(,over)*,drop$/);
    assert.deepEqual(drops[0].paths, [picture]);
    const drop = drops.at(-1);
    assert.deepEqual(drop.paths, [picture]);

    // The window sits at the screen's origin under the bare X server, so view and screen pixels agree.
    assert.deepEqual(drop.position, release);

    // The source hears that the drop was taken, so it does not snap back as refused.
    await sleep(500);
    assert.match(source.output, /drag-end/);
    assert.doesNotMatch(source.output, /drag-failed/);
    // Nothing trails the drop (a late leave would read as a cancelled drag).
    const settled = await session.evaluate(
      `return { count: window.__drops.length, href: location.href };`,
    );
    assert.equal(settled.count, drops.length);
    // The web view was never handed the file to open in place of the page.
    assert.match(settled.href, /^brindlework:\/\/localhost\//);
  });

  test("a drag that passes over the window and goes back out ends with a leave and no drop", async () => {
    await session.evaluate(`window.__drops.length = 0;`);
    await dragFromSource(session, [
      { x: 900, y: 300 },
      { x: 1420, y: 220 },
    ]);
    const events = await eventsUntil("leave");
    await sleep(500);
    const types = (await session.evaluate(`return window.__drops;`))
      .map((event) => event.type)
      .join(",");
    assert.match(types, /^enter(,over)*,leave$/);
    assert.deepEqual(events[0].paths, [picture]);
  });
});
