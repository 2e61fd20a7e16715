// The guided tour in the real window: it opens at a first start, its spotlight follows the element
// of every step while the tool switches where a step needs it, finishing it keeps it closed at the
// next start, and the header's tutorial button brings it back at the first step.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import {
  SCREENSHOT_PIXELS,
  TOUR_FINISHED_KEY,
  launch,
} from "./lib/harness.mjs";

const STEPS = [
  { target: "welcome", title: "Welcome! This is the Brindlework", tool: "sfx" },
  { target: "background", title: "Upload images", tool: "upload" },
  { target: "text", title: "Insert text", tool: "text" },
  { target: "sfx", title: "Add tavrinok", tool: "sfx" },
  { target: "canvas", title: "Arrange layers", tool: "sfx" },
  { target: "save-export", title: "Save and export", tool: "sfx" },
];

// The shown step, and where its spotlight and element are, once the step's dialog is up and nothing moves.
const TOUR_STATE = `
  const [target, title] = arguments;
  const popover = document.querySelector(".tutorial-popover");
  if (popover?.querySelector("#tutorial-title").textContent !== title) return null;
  // A click on a moving dialog could land beside its buttons.
  if (document.querySelector(".tutorial-layer").getAnimations({ subtree: true }).length > 0) return null;
  const element = document.querySelector('[data-tutorial-target="' + target + '"]');
  const ring = document.querySelector(".tutorial-focus-ring");
  const box = (node) => {
    const r = node.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom].map(Math.round);
  };
  let expected = null;
  if (element) {
    const r = element.getBoundingClientRect();
    const clamp = (v, high) => Math.round(Math.max(0, Math.min(v, high)));
    expected = [clamp(r.left - 8, innerWidth), clamp(r.top - 8, innerHeight), clamp(r.right + 8, innerWidth), clamp(r.bottom + 8, innerHeight)];
    if (!ring || box(ring).some((v, i) => Math.abs(v - expected[i]) > 1)) return null;
  }
  const hole = document.querySelector("#tutorial-spotlight-mask rect[fill='black']");
  return {
    title: popover.querySelector("#tutorial-title").textContent,
    progress: popover.querySelector(".tutorial-progress").textContent,
    backDisabled: popover.querySelector(".tutorial-previous").disabled,
    finish: !!popover.querySelector(".tutorial-finish"),
    // The rail shows the chosen tool.
    tool: document.querySelector('.tvk-rail-item[aria-selected="true"] .tvk-icon')?.className.match(/tvk-icon-rail-([a-z]+)/)?.[1] ?? null,
    element: !!element,
    active: element?.getAttribute("data-tutorial-active") ?? null,
    activeCount: document.querySelectorAll("[data-tutorial-active]").length,
    ring: ring ? box(ring) : null,
    hole: hole ? ["x", "y", "width", "height", "rx"].map((name) => Number(hole.getAttribute(name))) : null,
    expected,
    centred: popover.classList.contains("is-centered"),
    focused: document.activeElement === popover,
    // The layer takes every pointer, even over the spotlight.
    blocked: !!(element && document.elementFromPoint((expected[0] + expected[2]) / 2, (expected[1] + expected[3]) / 2)?.closest(".tutorial-layer")),
  };`;

// The brightness of two window points in a screenshot (decoded in the page, which refuses data: URLs).
const BRIGHTNESS = `${SCREENSHOT_PIXELS}
  return arguments[1].map(([x, y]) => {
    const [r, g, b] = pixelAt(x, y);
    return (r + g + b) / 3;
  });`;

describe("the guided tour", () => {
  let session;
  before(async () => {
    session = await launch({
      firstStart: true,
      localStorage: { "tavrinok.language": "en" },
    });
    await session.setWindowRect({ width: 1280, height: 800 });
  });
  after(() => session?.close());

  const stateAt = (step) =>
    session.waitFor(
      TOUR_STATE,
      { timeout: 10000 },
      STEPS[step].target,
      STEPS[step].title,
    );

  // Two points: the middle of the brand and a spot on the stage's viewport.
  async function brightness() {
    const points = await session.evaluate(`
      const centre = (node) => { const r = node.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; };
      const viewport = document.querySelector(".tvk-viewport").getBoundingClientRect();
      return [centre(document.querySelector(".tvk-brand")), [viewport.left + 30, viewport.bottom - 90]];`);
    return session.evaluate(BRIGHTNESS, await session.screenshotData(), points);
  }

  test("opens at a first start and walks its steps with the spotlight on each step's element", async () => {
    const shading = [];
    for (const [step, expected] of STEPS.entries()) {
      if (step > 0) await session.click(".tutorial-next");
      const state = await stateAt(step);
      await session.waitFor(
        `return document.activeElement === document.querySelector(".tutorial-popover");`,
      );
      assert.equal(state.progress, `Step ${step + 1} of 6`);
      assert.equal(state.backDisabled, step === 0);
      assert.equal(state.finish, step === STEPS.length - 1);
      assert.equal(state.tool, expected.tool, `the tool on step ${step + 1}`);
      // Every step's element is on screen, the upload gallery's button included.
      assert.ok(state.element, `the element of step ${step + 1} is on screen`);
      assert.equal(state.active, "true");
      assert.equal(state.activeCount, 1, "only the step's element is marked");
      assert.deepEqual(state.ring, state.expected);
      const [x, y, width, height, radius] = state.hole;
      assert.deepEqual(
        [x, y, x + width, y + height].map(Math.round),
        state.expected,
      );
      assert.equal(radius, 10);
      assert.equal(state.centred, false);
      assert.ok(
        state.blocked,
        "the editor under the spotlight cannot be operated",
      );
      if (expected.target === "welcome" || expected.target === "canvas") {
        await new Promise((resolve) => setTimeout(resolve, 300));
        shading[step] = await brightness();
      }
    }
    // The brand is lit on the first step and shaded on the canvas step, the viewport the other way.
    const [[brandLit, stageShaded], [brandShaded, stageLit]] = [
      shading[0],
      shading[4],
    ];
    assert.ok(
      brandShaded < brandLit * 0.6,
      `brand ${brandLit} → ${brandShaded}`,
    );
    assert.ok(
      stageShaded < stageLit * 0.6,
      `stage ${stageShaded} → ${stageLit}`,
    );
    await session.screenshot("tour-last-step");

    // The spotlight stays on its element when the window changes size.
    await session.setWindowRect({ width: 1100, height: 760 });
    const resized = await stateAt(5);
    assert.deepEqual(resized.ring, resized.expected);
    await session.setWindowRect({ width: 1280, height: 800 });
    await stateAt(5);

    await session.click(".tutorial-finish");
    await session.waitFor(
      `return !document.querySelector(".tutorial-layer") && !document.querySelector("[data-tutorial-active]");`,
    );
    assert.equal(
      await session.evaluate(
        `return localStorage.getItem(arguments[0]);`,
        TOUR_FINISHED_KEY,
      ),
      "true",
    );
  });

  test("stays closed at the next start, and the tutorial button reopens it at the first step", async () => {
    await session.reload();
    await session.waitFor(
      `return !!document.querySelector(".tvk-header-actions");`,
    );
    // Time for a tour that would open by itself to show.
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.equal(
      await session.evaluate(
        `return !!document.querySelector(".tutorial-layer");`,
      ),
      false,
    );

    await session.click(".tvk-header-actions button:has(.tvk-icon-tutorial)");
    assert.equal((await stateAt(0)).progress, "Step 1 of 6");
    await session.click(".tutorial-next");
    await stateAt(1);
    await session.click(".tutorial-next");
    assert.equal((await stateAt(2)).tool, "text");

    // Escape ends it from any step; the button starts over from the first one.
    await session.command("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "keyboard",
          actions: [
            { type: "keyDown", value: "\uE00C" },
            { type: "keyUp", value: "\uE00C" },
          ],
        },
      ],
    });
    await session.waitFor(`return !document.querySelector(".tutorial-layer");`);
    await session.click(".tvk-header-actions button:has(.tvk-icon-tutorial)");
    assert.equal((await stateAt(0)).progress, "Step 1 of 6");
  });
});
