// Hostile SVG in the real window: a pack placed in the packs folder by hand with nested entities and a
// 60 MB drawing among its artwork lets the editor start, draw its other thumbnails (an Illustrator
// file with namespace entities among them) and reach the pack manager, where the pack is removed; the
// same entity bomb dropped on the stage as a picture is refused with the host's message.
import assert from "node:assert/strict";
import {
  copyFileSync,
  mkdirSync,
  mkdtempSync,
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
import {
  EDITOR_CONTEXT as EDITOR,
  ensureDisplay,
  launch,
  repoRoot,
} from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const PACK_ID = "hostile-pack";

/** Nested internal entities, ten uses a level: about 500 bytes that a parser without a bound expands to 10^10 characters. */
function entityBomb() {
  let declarations = '<!ENTITY e0 "laugh">\n';
  for (let level = 1; level <= 9; level += 1)
    declarations += `<!ENTITY e${level} "${`&e${level - 1};`.repeat(10)}">\n`;
  return `<?xml version="1.0"?>\n<!DOCTYPE svg [\n${declarations}]>\n<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><text>&e9;</text></svg>\n`;
}

const ILLUSTRATOR_SVG = `<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: Adobe Illustrator 16.0.0, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
	<!ENTITY ns_svg "http://www.w3.org/2000/svg">
	<!ENTITY ns_xlink "http://www.w3.org/1999/xlink">
]>
<svg version="1.1" xmlns="&ns_svg;" xmlns:xlink="&ns_xlink;" width="120" height="80" viewBox="0 0 120 80">
<path fill="#000000" d="M10 10H110V70H10Z"/>
</svg>
`;

/** Writes the pack straight into the installed packs folder, as a user copying it by hand would. */
function placePack(dataFolder) {
  const pack = path.join(
    dataFolder,
    "org.brindlework.editor",
    "packs",
    PACK_ID,
  );
  mkdirSync(path.join(pack, "art"), { recursive: true });
  writeFileSync(path.join(pack, "art", "bomb.svg"), entityBomb());
  writeFileSync(
    path.join(pack, "art", "huge.svg"),
    `<svg xmlns="http://www.w3.org/2000/svg">${" ".repeat(60_000_000)}</svg>`,
  );
  writeFileSync(path.join(pack, "art", "illustrator.svg"), ILLUSTRATOR_SVG);
  copyFileSync(
    path.join(
      repoRoot,
      "resources",
      "packs",
      "quorvel-core-v1",
      "written",
      "don.svg",
    ),
    path.join(pack, "art", "don.svg"),
  );
  const asset = (id, name) => ({
    id,
    file: `art/${id}.svg`,
    name: { ja: name, en: name },
    sortOrder: -1,
  });
  const manifest = {
    manifestVersion: 1,
    id: PACK_ID,
    version: "1.0.0",
    author: "End-to-end test",
    name: { ja: "危険な素材", en: "Hostile pack" },
    sfx: [
      asset("bomb", "Bomb"),
      asset("huge", "Huge"),
      asset("illustrator", "Illustrator"),
      asset("don", "Plain"),
    ],
  };
  writeFileSync(path.join(pack, "pack.json"), JSON.stringify(manifest));
}

/** Each card of the pack in the lettering browser: whether its thumbnail has been drawn. */
const CARDS = `return Object.fromEntries(["bomb", "huge", "illustrator", "don"].map((id) => {
  const image = document.querySelector('.tvk-sfx-card[data-asset-key="${PACK_ID}/' + id + '"] .tvk-sfx-thumb img');
  return [id, !!image && image.complete && image.naturalWidth > 0];
}));`;

describe("hostile artwork", () => {
  let session;
  let folder;

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), "brindlework-hostile-"));
    session = await launch({
      setup: (folders) => placePack(folders.data),
      localStorage: { "tavrinok.language": "en" },
    });
    await session.setWindowRect({ width: 1280, height: 800 });
  });

  after(async () => {
    await session?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test(
    "a hand-placed pack with an entity bomb and a 60 MB drawing: the editor starts, draws the rest and reaches the pack manager",
    { timeout: 120000 },
    async () => {
      await session.waitFor(
        `return !!document.querySelector(".tvk-header") && !!document.querySelector(".tvk-sfx-card");`,
        { timeout: 30000 },
      );
      // The lettering browser, open at start, has asked for every thumbnail; the sound ones are drawn.
      const drawn = await session.waitFor(
        `const cards = (() => { ${CARDS} })(); return cards.illustrator && cards.don && cards;`,
        { timeout: 30000 },
      );
      assert.deepEqual(drawn, {
        bomb: false,
        huge: false,
        illustrator: true,
        don: true,
      });
      await session.screenshot("hostile-artwork-browser");

      await session.click(".tvk-header button:has(.tvk-icon-packs)");
      const listed = `.pack-list article[data-pack-id="${PACK_ID}"]`;
      await session.waitFor(
        `return !!document.querySelector(arguments[0]);`,
        { timeout: 20000 },
        listed,
      );
      assert.ok(
        await session.answerQuestion(
          () => session.click(`${listed} .pack-meta button`),
          "alt+o",
        ),
        "the question appeared",
      );
      const message = await session.waitFor(
        `return document.querySelector(".pack-message")?.textContent;`,
        { timeout: 20000 },
      );
      assert.equal(message, `Removed ${PACK_ID}`);
      await session.click(".pack-header > button");
      await session.waitFor(
        `return !document.querySelector("main.pack-manager") && !!document.querySelector(".tvk-stage");`,
      );
    },
  );

  test(
    "the entity bomb dropped on the stage as a picture is refused and the editor keeps answering",
    { timeout: 120000 },
    async () => {
      const bomb = path.join(folder, "laughs.svg");
      writeFileSync(bomb, entityBomb());
      const layersBefore = await session.evaluate(
        `${EDITOR} return editor.getState().page.layers.length;`,
      );
      const target = await session.evaluate(`
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      return { x: Math.round(stage.left + stage.width / 2), y: Math.round(stage.top + stage.height / 2) };`);
      const source = startDragSource(
        buildDragSource(folder),
        await ensureDisplay(),
        1300,
        100,
        [pathToFileURL(bomb).href],
      );
      try {
        await source.ready;
        await sleep(300);
        await dragFromSource(session, [target]);
        const alert = await session.waitFor(
          `return document.querySelector(".tvk-error")?.textContent;`,
          { timeout: 30000 },
        );
        assert.equal(
          alert,
          `invalid input: SVG picture expands its entities too far: ${bomb}`,
        );
      } finally {
        source.child.kill();
      }
      assert.equal(
        await session.evaluate(
          `${EDITOR} return editor.getState().page.layers.length;`,
        ),
        layersBefore,
      );
      await session.screenshot("hostile-artwork-dropped");
    },
  );
});
