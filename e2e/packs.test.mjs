// The pack manager in the real window: a pack archive chosen in the native open dialog is installed
// and listed, one dropped from another program is refused with the manager's own text, an installed
// pack is replaced after the native question, and removal asks first.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import {
  buildDragSource,
  dragFromSource,
  startDragSource,
} from "./lib/dragSource.mjs";
import { ensureDisplay, launch, repoRoot } from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const PACK_ID = "e2e-sample-pack";

/** A small valid pack in a folder of its own, zipped by the zip tool; `version` tells copies apart. */
function makePackZip(folder, name, version) {
  const work = mkdtempSync(path.join(folder, "pack-"));
  const pack = path.join(work, "Sample Pack");
  mkdirSync(path.join(pack, "written"), { recursive: true });
  copyFileSync(
    path.join(
      repoRoot,
      "resources",
      "packs",
      "quorvel-core-v1",
      "written",
      "don.svg",
    ),
    path.join(pack, "written", "don.svg"),
  );
  const manifest = {
    manifestVersion: 1,
    id: PACK_ID,
    version,
    author: "End-to-end test",
    name: { ja: "テスト素材", en: "Sample pack" },
    sfx: [
      { id: "don", file: "written/don.svg", name: { ja: "ドン", en: "Don" } },
    ],
  };
  writeFileSync(path.join(pack, "pack.json"), JSON.stringify(manifest));
  const archive = path.join(folder, name);
  execFileSync("zip", ["-r", "-q", archive, "Sample Pack"], { cwd: work });
  return archive;
}

/** Two packs in one archive: the manager refuses it. */
function makeTwoPackZip(folder) {
  const work = mkdtempSync(path.join(folder, "two-"));
  for (const id of ["first-pack", "second-pack"]) {
    mkdirSync(path.join(work, id), { recursive: true });
    writeFileSync(
      path.join(work, id, "pack.json"),
      JSON.stringify({
        manifestVersion: 1,
        id,
        version: "1.0.0",
        author: "a",
        name: { ja: id },
      }),
    );
  }
  const archive = path.join(folder, "two-packs.zip");
  execFileSync("zip", ["-r", "-q", archive, "first-pack", "second-pack"], {
    cwd: work,
  });
  return archive;
}

const LISTED = `return [...document.querySelectorAll(".pack-list article")].map((article) => ({
  id: article.querySelector("code")?.textContent,
  name: article.querySelector("h2")?.textContent,
  meta: article.querySelector(".pack-meta")?.textContent,
}));`;
const LINES = `return {
  message: document.querySelector(".pack-message")?.textContent ?? null,
  error: document.querySelector(".pack-manager .editor-error")?.textContent ?? null,
};`;

describe("the pack manager", () => {
  let session;
  let folder;
  let program;
  let installedFolder;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-packs-"));
    program = buildDragSource(folder);
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    installedFolder = path.join(
      session.folders.data,
      "org.brindlework.editor",
      "packs",
      PACK_ID,
    );
    await session.waitFor(`return !!document.querySelector(".tvk-header");`);
  });

  after(async () => {
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test("installs a pack chosen in the open dialog and lists it beside the built-in pack", async () => {
    const archive = makePackZip(folder, "sample-pack.zip", "1.0.0");
    await session.click(".tvk-header button:has(.tvk-icon-packs)");
    // The built-in ids arrive after the view has opened.
    await session.waitFor(
      `return !!document.querySelector("main.pack-manager .pack-meta")?.textContent.includes("Built in");`,
    );
    const before = await session.evaluate(LISTED);
    assert.deepEqual(
      before.map((pack) => [pack.id, pack.meta]),
      [["quorvel-core-v1", "v1.0.0Built in"]],
    );

    await session.click(".pack-header-actions button");
    await session.answerFileDialog("Open", archive, { select: "ctrl+l" });

    const lines = await session.waitFor(
      `const lines = (() => { ${LINES} })(); return lines.message && lines;`,
      { timeout: 20000 },
    );
    assert.deepEqual(lines, { message: `Installed ${PACK_ID}`, error: null });
    const listed = await session.evaluate(LISTED);
    assert.deepEqual(
      listed.map((pack) => pack.id),
      ["quorvel-core-v1", PACK_ID],
    );
    assert.deepEqual(listed[1], {
      id: PACK_ID,
      name: "Sample pack",
      meta: "v1.0.0Remove",
    });
    // Installed under the manifest's id, whatever the archive's folder was called.
    assert.ok(existsSync(path.join(installedFolder, "written", "don.svg")));
    assert.equal(
      JSON.parse(readFileSync(path.join(installedFolder, "pack.json"), "utf8"))
        .version,
      "1.0.0",
    );
    await session.screenshot("packs-installed");
  });

  test("a dropped archive with two packs is refused with the manager's text, a dropped copy replaces after asking", async () => {
    const display = await ensureDisplay();
    const refused = makeTwoPackZip(folder);
    let source = startDragSource(program, display, 1300, 100, [
      pathToFileURL(refused).href,
    ]);
    try {
      await source.ready;
      await sleep(300);
      await dragFromSource(session, [{ x: 640, y: 400 }]);
      const lines = await session.waitFor(
        `const lines = (() => { ${LINES} })(); return lines.error && lines;`,
        { timeout: 20000 },
      );
      assert.equal(
        lines.error,
        "This zip contains more than one asset pack. Please split them up.",
      );
      // The last success stays; nothing was installed.
      assert.equal(lines.message, `Installed ${PACK_ID}`);
      await session.screenshot("packs-refused");
    } finally {
      source.child.kill();
    }

    const newer = makePackZip(folder, "SAMPLE-PACK-2.ZIP", "2.0.0");
    for (const [key, version, message] of [
      ["Escape", "1.0.0", `Installed ${PACK_ID}`],
      ["alt+o", "2.0.0", `Updated ${PACK_ID}`],
    ]) {
      source = startDragSource(program, display, 1300, 100, [
        pathToFileURL(newer).href,
      ]);
      try {
        await source.ready;
        await sleep(300);
        assert.ok(
          await session.answerQuestion(
            () => dragFromSource(session, [{ x: 640, y: 400 }]),
            key,
          ),
          "the question appeared",
        );
        const lines = await session.waitFor(
          `const lines = (() => { ${LINES} })(); return lines.message === arguments[0] && !lines.error && lines;`,
          { timeout: 20000 },
          message,
        );
        assert.equal(lines.message, message);
        const listed = await session.evaluate(LISTED);
        assert.equal(
          listed.find((pack) => pack.id === PACK_ID)?.meta,
          `v${version}Remove`,
        );
        assert.equal(
          JSON.parse(
            readFileSync(path.join(installedFolder, "pack.json"), "utf8"),
          ).version,
          version,
        );
      } finally {
        source.child.kill();
      }
    }
  });

  test("back in the editor the pack stays installed; removal asks and can be cancelled", async () => {
    await session.click(".pack-header > button");
    await session.waitFor(
      `return !document.querySelector("main.pack-manager") && !!document.querySelector(".tvk-header");`,
    );

    await session.click(".tvk-header button:has(.tvk-icon-packs)");
    await session.waitFor(
      `return document.querySelectorAll(".pack-list article").length === 2;`,
    );
    // The lines of the last visit are gone with it.
    assert.deepEqual(await session.evaluate(LINES), {
      message: null,
      error: null,
    });

    const removeButton = `.pack-list article[data-pack-id="${PACK_ID}"] .pack-meta button`;
    assert.ok(
      await session.answerQuestion(() => session.click(removeButton), "Escape"),
      "the question appeared",
    );
    await sleep(500);
    assert.deepEqual(
      (await session.evaluate(LISTED)).map((pack) => pack.id),
      ["quorvel-core-v1", PACK_ID],
    );
    assert.ok(existsSync(installedFolder));

    assert.ok(
      await session.answerQuestion(() => session.click(removeButton), "alt+o"),
      "the question appeared",
    );
    const lines = await session.waitFor(
      `const lines = (() => { ${LINES} })(); return lines.message && lines;`,
      { timeout: 20000 },
    );
    assert.deepEqual(lines, { message: `Removed ${PACK_ID}`, error: null });
    assert.deepEqual(
      (await session.evaluate(LISTED)).map((pack) => pack.id),
      ["quorvel-core-v1"],
    );
    assert.ok(!existsSync(installedFolder));
    await session.screenshot("packs-removed");
  });
});
