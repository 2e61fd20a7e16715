// The frame in the smallest window (720x600) and the default one (1280x800), in each language:
// every control of the header, rail and view pill inside the window, no label broken inside a word
// or cut off, nothing scrolled sideways. Each case leaves a screenshot in e2e/artifacts.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { SCREENSHOT_PIXELS, launch } from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const SIZES = [
  [720, 600],
  [1280, 800],
];

// What breaks the frame's layout: controls beyond the window, texts on two lines, texts cut off,
// and any sideways scroll. Visually hidden labels (1 px, clipped) are meant to be so.
const LAYOUT_FAULTS = `
  const chrome = [...document.querySelectorAll(".tvk-header, .tvk-rail, .tvk-view-pill, .tvk-panel-toggle")];
  const name = (element) => (element.getAttribute("aria-label") || element.textContent || element.className).trim().slice(0, 40);
  const hiddenOnPurpose = (element) => {
    for (let at = element; at && at !== document.body; at = at.parentElement) {
      const style = getComputedStyle(at);
      if (style.display === "none" || (style.position === "absolute" && at.clientWidth <= 1)) return true;
    }
    return false;
  };
  const outside = [];
  for (const part of chrome) {
    for (const control of part.querySelectorAll("button, select, input, strong, span")) {
      if (hiddenOnPurpose(control)) continue;
      const box = control.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      if (box.left < -0.5 || box.top < -0.5 || box.right > innerWidth + 0.5 || box.bottom > innerHeight + 0.5) outside.push(name(control));
    }
  }
  const broken = [];
  const cut = [];
  for (const part of chrome) {
    const walker = document.createTreeWalker(part, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
      if (!text.textContent.trim() || hiddenOnPurpose(text.parentElement)) continue;
      const range = document.createRange();
      range.selectNodeContents(text);
      const lines = new Set([...range.getClientRects()].filter((box) => box.width > 0).map((box) => Math.round(box.top)));
      if (lines.size > 1) broken.push(text.textContent.trim());
      const holder = text.parentElement;
      if (holder.scrollWidth > holder.clientWidth + 1 && getComputedStyle(holder).overflow !== "visible") cut.push(text.textContent.trim());
    }
  }
  const scrolled = [document.scrollingElement, document.body, document.getElementById("root"), document.querySelector(".tvk-app")]
    .filter((element) => element && element.scrollLeft !== 0)
    .map((element) => element.id || element.className || element.tagName);
  const stage = document.querySelector(".tvk-stage-column").getBoundingClientRect();
  const pill = document.querySelector(".tvk-view-pill").getBoundingClientRect();
  if (pill.left < stage.left - 0.5) outside.push("the view pill leaves the stage column");
  return {
    outside, broken, cut, scrolled,
    wider: document.documentElement.scrollWidth > innerWidth,
    stage: { width: Math.round(stage.width), inside: stage.right <= innerWidth + 0.5 },
  };
`;

const NO_FAULTS = {
  outside: [],
  broken: [],
  cut: [],
  scrolled: [],
  wider: false,
};

async function resize(session, width, height) {
  await session.setWindowRect({ width, height });
  await session.waitFor(
    `return innerWidth === ${width} && innerHeight === ${height};`,
  );
  await sleep(300);
}

for (const language of ["ja", "en", "zh"]) {
  describe(`the frame in ${language}`, () => {
    let session;
    before(async () => {
      session = await launch({
        localStorage: { "tavrinok.language": language },
      });
      await session.waitFor(
        `return !!document.querySelector(".tvk-header-file-actions") && !!document.querySelector(".tvk-stage");`,
      );
      // A second page, so that the view pill shows its page group too (the pages manager's first button adds one).
      await session.click(".tvk-rail-item:has(.tvk-icon-rail-pages)");
      await session.waitFor(
        `return !!document.querySelector("#tvk-tool-panel .tvk-page-card");`,
      );
      await session.click("#tvk-tool-panel button:first-of-type");
      await session.waitFor(
        `return !!document.querySelector(".tvk-view-pill-group + .tvk-view-pill-divider, .tvk-view-pill-prev");`,
      );
    });
    after(() => session?.close());

    for (const [width, height] of SIZES) {
      test(`fits a ${width}x${height} window with the tool panel open`, async () => {
        await resize(session, width, height);
        const faults = await session.evaluate(LAYOUT_FAULTS);
        await session.screenshot(`layout-${language}-${width}x${height}`);
        const { stage, ...rest } = faults;
        assert.deepEqual(rest, NO_FAULTS);
        assert.ok(
          stage.inside && stage.width >= 360,
          `the stage column: ${JSON.stringify(stage)}`,
        );
      });
    }
  });
}

describe("the frame after the guided tour in the smallest window", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "ja" } });
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-actions");`,
    );
    await resize(session, 720, 600);
  });
  after(() => session?.close());

  test("is not left scrolled sideways", async () => {
    await session.click(".tvk-header-actions button:has(.tvk-icon-tutorial)");
    // Japanese progress text: "6ステップ中 2".
    const atStep = (n) =>
      session.waitFor(
        `return document.querySelector(".tutorial-popover")?.textContent.startsWith("6ステップ中 ${n}");`,
      );
    for (let step = 1; step < 6; step++) {
      await atStep(step);
      // The popover settles at its step's target first; a click while it moves can miss the button.
      await sleep(400);
      await session.click(".tutorial-next");
    }
    await atStep(6);
    await session.waitFor(
      `return !!document.querySelector(".tutorial-finish");`,
    );
    await sleep(400);
    await session.click(".tutorial-finish");
    await session.waitFor(`return !document.querySelector(".tutorial-layer");`);
    await sleep(300);
    const faults = await session.evaluate(LAYOUT_FAULTS);
    await session.screenshot("layout-ja-720x600-after-tour");
    const { stage, ...rest } = faults;
    assert.deepEqual(rest, NO_FAULTS);
  });
});

describe("the stage", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.waitFor(
      `return !!document.querySelector(".tvk-stage") && !!document.querySelector(".tvk-print-guides");`,
    );
    await resize(session, 1280, 800);
  });
  after(() => session?.close());

  const centres = `
    const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
    const view = document.querySelector(".tvk-viewport").getBoundingClientRect();
    return { dx: Math.round(stage.left + stage.width / 2 - (view.left + view.width / 2)), dy: Math.round(stage.top + stage.height / 2 - (view.top + view.height / 2)) };`;

  test("the print guides follow the paper chosen for an untouched project", async () => {
    const guides = `const svg = document.querySelector(".tvk-print-guides");
      return [svg.getAttribute("width"), svg.getAttribute("height"), document.querySelector(".tvk-stage").style.width];`;
    await session.click(".tvk-rail-item.is-settings");
    await session.waitFor(
      `return !!document.querySelector("#tvk-tool-panel .tvk-settings");`,
    );
    const before = await session.evaluate(guides);
    await session.click('.tvk-settings option[value="A4"]');
    const switched = await session.waitFor(
      `const g = (() => { ${guides} })(); return g[0] !== ${JSON.stringify(before[0])} && g;`,
    );
    await session.reload();
    // A new start on A4 (once the stored settings have replaced the first project).
    const fresh =
      await session.waitFor(`const g = !!document.querySelector(".tvk-print-guides") && (() => { ${guides} })();
      return g && g[2] === ${JSON.stringify(switched[2])} && g;`);
    assert.deepEqual(switched, fresh);
  });

  test("Fit to screen after a pan puts the page back in the centre", async () => {
    // Ctrl+wheel near a corner zooms about that point, which pans the page.
    await session.evaluate(`
      const view = document.querySelector(".tvk-viewport");
      const box = view.getBoundingClientRect();
      for (let i = 0; i < 6; i++) {
        view.dispatchEvent(new WheelEvent("wheel", { bubbles: true, cancelable: true, ctrlKey: true, deltaY: -1, clientX: box.left + 20, clientY: box.top + 20 }));
      }`);
    const panned = await session.waitFor(
      `${centres.replace("return", "const c =")} return c.dx !== 0 && c;`,
    );
    assert.ok(Math.abs(panned.dx) > 20, JSON.stringify(panned));
    await session.click(".tvk-view-pill-fit");
    const fitted = await session.waitFor(
      `${centres.replace("return", "const c =")} return Math.abs(c.dx) <= 1 && Math.abs(c.dy) <= 1 && c;`,
      { timeout: 5000 },
    );
    assert.ok(fitted);
  });

  test("draws a locked page's outline above the pasteboard", async () => {
    await session.click(".tvk-rail-item:has(.tvk-icon-rail-pages)");
    await session.waitFor(
      `return !!document.querySelector('.tvk-page-card button[aria-label="Lock page"]');`,
    );
    await session.click('.tvk-page-card button[aria-label="Lock page"]');
    await session.waitFor(
      `return !!document.querySelector(".tvk-stage.is-locked");`,
    );
    await sleep(300);
    await session.screenshot("layout-locked-page");
    const shot = await session.screenshotData();
    const pixel = await session.evaluate(
      `${SCREENSHOT_PIXELS}
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      return pixelAt(stage.left - 1, stage.top + stage.height / 2);`,
      shot,
    );
    [0, 134, 196].forEach((value, channel) =>
      assert.ok(
        Math.abs(pixel[channel] - value) <= 24,
        `outline pixel ${pixel}`,
      ),
    );
  });
});
