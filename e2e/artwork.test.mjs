// Pack artwork on the page in the real window: a project named on the command line shows the
// built-in pack's bubble and lettering recoloured to their stored fill and outline, and a layer of
// a pack that is not installed as the missing-pack placeholder at the layer's size.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { SCREENSHOT_PIXELS, launch } from "./lib/harness.mjs";
import {
  projectWithBackgrounds,
  writeProjectFile,
} from "./lib/projectFile.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const CORE = "quorvel-core-v1";
const BLUE = [0x2e, 0x86, 0xde];
const RED = [0xe8, 0x41, 0x18];
const GREEN = [0x44, 0xbd, 0x32];
const YELLOW = [0xfb, 0xc5, 0x31];
// What the artwork files draw themselves: a white balloon with a near-black edge, near-black lettering.
const ARTWORK_DARK = [0x16, 0x16, 0x16];

const artworkLayer = (id, svgSource, over) => ({
  id,
  type: "image",
  name: id,
  x: 533,
  y: 745,
  scale: 1,
  rotation: 0,
  svgSource,
  ...over,
});

// speech-round.svg is an ellipse (centre 160, 110; radii 150, 100) in a 320 x 220 view box. An
// outline of 20 pads it by 12 on each side; the ring that shows lies 10 wide outside the ellipse.
const BUBBLE = artworkLayer("bubble", `${CORE}/speech-round`, {
  x: 533,
  y: 420,
  scale: 2,
  width: 344,
  height: 244,
  color: "#2e86de",
  outlineColor: "#e84118",
  outlineWidth: 20,
});
// don.svg is 120 x 220; an outline of 8 pads it by 6.
const LETTERING = artworkLayer("lettering", `${CORE}/don`, {
  x: 300,
  y: 1050,
  scale: 2,
  width: 132,
  height: 232,
  color: "#44bd32",
  outlineColor: "#fbc531",
  outlineWidth: 8,
});
const MISSING = artworkLayer("missing", "absent-pack/boom", {
  x: 800,
  y: 1150,
  scale: 1.5,
  width: 200,
  height: 100,
  color: "#ff0000",
});

function project() {
  const base = projectWithBackgrounds(1);
  const { backgroundFile: _none, ...page } = base.pages[0];
  return {
    ...base,
    requiredPacks: [
      { id: CORE, name: { ja: "クオーヴェル基本パック" } },
      { id: "absent-pack", name: { ja: "ないパック", en: "Absent pack" } },
    ],
    pages: [
      {
        ...page,
        backgroundColor: "#ffffff",
        layers: [BUBBLE, LETTERING, MISSING],
      },
    ],
  };
}

/** Screen boxes of the three layers and of the placeholder, and the stage's zoom. */
const LAYOUT = `
  const box = (selector) => {
    const r = document.querySelector(selector)?.getBoundingClientRect();
    return r && { left: r.left, top: r.top, width: r.width, height: r.height };
  };
  const stage = document.querySelector(".tvk-stage");
  return {
    zoom: stage.getBoundingClientRect().width / 1066,
    bubble: box('.tvk-layer[data-layer-id="bubble"]'),
    lettering: box('.tvk-layer[data-layer-id="lettering"]'),
    missing: box('.tvk-layer[data-layer-id="missing"]'),
    placeholder: box('.tvk-layer[data-layer-id="missing"] .tvk-layer-missing'),
    missingPicture: !!document.querySelector('.tvk-layer[data-layer-id="missing"] img'),
  };`;

/** Reads the colours of the screenshot inside the two artwork layers. */
const COLOURS = `${SCREENSHOT_PIXELS}
  const [bubble, lettering, colours] = [arguments[1], arguments[2], arguments[3]];
  const near = (pixel, colour) => pixel.every((value, i) => Math.abs(value - colour[i]) <= 14);
  // Points of the bubble in its padded artwork pixels (344 x 244).
  const at = (x, y) => pixelAt(bubble.left + (x / 344) * bubble.width, bubble.top + (y / 244) * bubble.height);
  const counts = Object.fromEntries(Object.keys(colours).map((name) => [name, 0]));
  const region = shotDrawing.getImageData(
    Math.ceil(lettering.left * shotScale),
    Math.ceil(lettering.top * shotScale),
    Math.floor(lettering.width * shotScale),
    Math.floor(lettering.height * shotScale),
  ).data;
  for (let i = 0; i < region.length; i += 4) {
    const pixel = [region[i], region[i + 1], region[i + 2]];
    for (const [name, colour] of Object.entries(colours)) if (near(pixel, colour)) counts[name] += 1;
  }
  return {
    centre: at(172, 122),
    nearTop: at(172, 40),
    ring: at(17, 122),
    beyondRing: at(5, 122),
    lettering: counts,
    near: { centre: near(at(172, 122), arguments[4]), ring: near(at(17, 122), arguments[5]) },
  };`;

describe("pack artwork of an opened project", () => {
  let session;

  before(async () => {
    session = await launch({
      // The path on the command line is taken by the page's first load only.
      firstStart: true,
      setup: (folders) =>
        writeProjectFile(path.join(folders.home, "art.tvk"), project(), []),
      args: (folders) => [path.join(folders.home, "art.tvk")],
    });
    await session.setWindowRect({ width: 1280, height: 900 });
    await session.waitFor(
      `return document.title === "art.tvk — Brindlework";`,
      { timeout: 20000 },
    );
    // The absent pack is announced first; the guided tour of a first start lies over the window.
    await session.waitFor(
      `return !!document.querySelector(".tvk-dialog-footer button");`,
      { timeout: 20000 },
    );
    await session.click(".tvk-dialog-footer button");
    await session.click(".tutorial-close");
    await session.waitFor(
      `return !document.querySelector(".tutorial-layer, .tvk-dialog, .tvk-loading");`,
    );
  });
  after(() => session?.close());

  test("shows the bubble and the lettering recoloured, and the absent pack's layer as the placeholder", async () => {
    await session.waitFor(
      `const shown = [...document.querySelectorAll(".tvk-layer-picture")];
       return shown.length === 2 && shown.every((img) => img.complete && img.naturalWidth > 0 && img.src.startsWith("data:image/svg+xml"));`,
      { timeout: 15000 },
    );
    const layout = await session.evaluate(LAYOUT);
    const scaled = (layer) => [
      layer.width * layer.scale * layout.zoom,
      layer.height * layer.scale * layout.zoom,
    ];

    for (const [name, layer] of [
      ["bubble", BUBBLE],
      ["lettering", LETTERING],
      ["missing", MISSING],
    ]) {
      const [width, height] = scaled(layer);
      assert.ok(
        Math.abs(layout[name].width - width) < 1.5 &&
          Math.abs(layout[name].height - height) < 1.5,
        `${name} at its size: ${JSON.stringify(layout[name])}`,
      );
    }
    assert.ok(
      layout.placeholder,
      "the absent pack's layer shows the placeholder",
    );
    assert.equal(layout.missingPicture, false, "and no picture");
    for (const side of ["left", "top", "width", "height"]) {
      assert.ok(
        Math.abs(layout.placeholder[side] - layout.missing[side]) < 1.5,
        `the placeholder fills the layer's box: ${JSON.stringify(layout)}`,
      );
    }

    // A page pixel is about 0.5 screen pixels here: the bubble's ring is about 10 screen pixels wide.
    // Without a GPU the window may present an older frame (or one of a fading overlay) for a while:
    // the screenshot is taken again until it shows what is expected, or the time is up. The pixels
    // are read from the very picture kept in the artifacts.
    let seen;
    for (
      const started = Date.now();
      Date.now() - started < 10000;
      await sleep(300)
    ) {
      const png = readFileSync(
        await session.screenshot("artwork-recoloured"),
      ).toString("base64");
      seen = await session.evaluate(
        COLOURS,
        png,
        layout.bubble,
        layout.lettering,
        { fill: GREEN, outline: YELLOW, artwork: ARTWORK_DARK },
        BLUE,
        RED,
      );
      if (
        seen.near.centre &&
        seen.near.ring &&
        seen.lettering.fill > 300 &&
        seen.lettering.outline > 150 &&
        seen.lettering.artwork === 0
      )
        break;
    }
    assert.ok(
      seen.near.centre,
      `the bubble is filled with its stored colour: ${seen.centre}`,
    );
    assert.deepEqual(seen.nearTop, seen.centre, "all over");
    assert.ok(
      seen.near.ring,
      `the bubble's outline shows in its stored colour: ${seen.ring}`,
    );
    assert.notDeepEqual(
      seen.beyondRing,
      seen.ring,
      "and ends where the outline does",
    );
    assert.ok(
      seen.lettering.fill > 300,
      `the lettering is filled with its stored colour: ${JSON.stringify(seen.lettering)}`,
    );
    assert.ok(
      seen.lettering.outline > 150,
      `the lettering's outline shows in its stored colour: ${JSON.stringify(seen.lettering)}`,
    );
    assert.equal(
      seen.lettering.artwork,
      0,
      "nothing of the artwork's own colour is left",
    );
  });

  test("the layers panel shows the same recoloured artwork as the rows' thumbnails", async () => {
    await session.click(".tvk-rail .tvk-icon-rail-layers");
    const thumbs = await session.waitFor(
      `const rows = [...document.querySelectorAll(".tvk-layer-list .tvk-layer-row")];
       if (rows.length !== 3) return null;
       const thumb = (name) => rows.find((row) => row.querySelector(".tvk-layer-name").textContent === name)?.querySelector(".tvk-layer-thumb img")?.getAttribute("src") ?? null;
       const stage = (id) => document.querySelector('.tvk-layer[data-layer-id="' + id + '"] img')?.getAttribute("src") ?? null;
       return { bubble: thumb("bubble") === stage("bubble") && !!stage("bubble"), lettering: thumb("lettering") === stage("lettering") && !!stage("lettering"), missing: thumb("missing") };`,
    );
    assert.deepEqual(thumbs, { bubble: true, lettering: true, missing: null });
  });
});
