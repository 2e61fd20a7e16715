// The editor's frame in the real window: the tool panel, the rail and the zoom buttons.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch } from "./lib/harness.mjs";

// Screenshots are taken from the last painted frame, so let the page paint first.
async function shot(session, name) {
  await session.evaluate(
    `await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); await new Promise((r) => setTimeout(r, 300)); return null;`,
  );
  return session.screenshot(name);
}

async function pressCtrlSlash(session) {
  const ctrl = "\uE009";
  await session.command("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: ctrl },
          { type: "keyDown", value: "/" },
          { type: "keyUp", value: "/" },
          { type: "keyUp", value: ctrl },
        ],
      },
    ],
  });
  await session.command("DELETE", "/actions");
}

const frameState = `
  const app = document.querySelector(".tvk-app");
  const panel = document.getElementById("tvk-tool-panel");
  const stage = document.querySelector(".tvk-stage-column").getBoundingClientRect();
  return {
    collapsed: app.classList.contains("is-panel-collapsed"),
    panel: panel ? panel.getAttribute("aria-label") : null,
    panelWidth: panel ? panel.getBoundingClientRect().width : 0,
    stageLeft: stage.left,
    stageWidth: stage.width,
    expanded: document.querySelector(".tvk-panel-toggle").getAttribute("aria-expanded"),
  };`;

describe("the editor frame", () => {
  let session;
  before(async () => {
    session = await launch({ localStorage: { "tavrinok.language": "en" } });
    await session.waitFor(
      `return !!document.querySelector(".tvk-app .tvk-rail");`,
    );
  });
  after(() => session?.close());

  test("lays out header, rail, panel and stage column at 1280x800", async () => {
    const layout = await session.evaluate(`
      const box = (selector) => { const r = document.querySelector(selector).getBoundingClientRect(); return [r.left, r.top, r.width, r.height].map(Math.round); };
      return { header: box(".tvk-header"), rail: box(".tvk-rail"), panel: box("#tvk-tool-panel"), stage: box(".tvk-stage-column"), inner: [innerWidth, innerHeight] };`);
    const [width, height] = layout.inner;
    assert.deepEqual(layout.header, [0, 0, width, 80]);
    assert.deepEqual(layout.rail, [0, 80, 78, height - 80]);
    assert.deepEqual(layout.panel, [78, 80, 455, height - 80]);
    assert.deepEqual(layout.stage, [533, 80, width - 533, height - 80]);
    await shot(session, "frame-expanded");
  });

  test("the panel collapses and expands from its toggle and from Ctrl+/", async () => {
    const open = await session.evaluate(frameState);
    assert.deepEqual(
      [open.collapsed, open.panel, open.expanded],
      [false, "Tavrinok", "true"],
    );

    await session.click(".tvk-panel-toggle");
    const folded = await session.evaluate(frameState);
    assert.deepEqual(
      [folded.collapsed, folded.panel, folded.expanded],
      [true, null, "false"],
    );
    assert.equal(folded.stageLeft, 78);
    assert.equal(folded.stageWidth, open.stageWidth + 455);
    await shot(session, "frame-collapsed");

    await pressCtrlSlash(session);
    const reopened = await session.waitFor(
      `const s = (() => { ${frameState} })(); return s.collapsed ? null : s;`,
    );
    assert.deepEqual(
      [reopened.panel, reopened.panelWidth, reopened.stageLeft],
      ["Tavrinok", 455, open.stageLeft],
    );

    await pressCtrlSlash(session);
    await session.waitFor(
      `return document.querySelector(".tvk-app").classList.contains("is-panel-collapsed");`,
    );
    await session.click(".tvk-panel-toggle");
    assert.equal((await session.evaluate(frameState)).collapsed, false);
  });

  test("the rail switches tools and a rail click expands a collapsed panel", async () => {
    await session.click(".tvk-rail-item:nth-child(8)");
    const layers = await session.evaluate(`
      return {
        selected: [...document.querySelectorAll(".tvk-rail-item")].filter((b) => b.getAttribute("aria-selected") === "true").map((b) => b.textContent),
        heading: document.querySelector(".tvk-tool-panel-heading").textContent,
      };`);
    assert.deepEqual(layers, { selected: ["Layers"], heading: "Layers" });

    await session.click(".tvk-panel-toggle");
    await session.click(".tvk-rail-item:nth-child(4)");
    const text = await session.evaluate(frameState);
    assert.deepEqual([text.collapsed, text.panel], [false, "Text"]);
  });

  test("below 1280 px the header keeps icons only, the labels still named for screen readers", async () => {
    const header = `
      const label = document.querySelector(".tvk-header .tvk-button-label");
      const brand = document.querySelector(".tvk-brand-text").getBoundingClientRect();
      const open = [...document.querySelectorAll(".tvk-header button")].find((b) => b.textContent === "Open");
      return { labelWidth: label.getBoundingClientRect().width, brandWidth: brand.width, gap: getComputedStyle(document.querySelector(".tvk-header")).columnGap, openNamed: !!open };`;
    const wide = await session.evaluate(header);
    assert.ok(
      wide.labelWidth > 10 && wide.brandWidth > 10,
      JSON.stringify(wide),
    );
    assert.equal(wide.gap, "8px");
    try {
      await session.setWindowRect({ width: 1100, height: 800 });
      const narrow = await session.waitFor(
        `const s = (() => { ${header} })(); return s.gap === "6px" ? s : null;`,
      );
      assert.deepEqual(narrow, {
        labelWidth: 1,
        brandWidth: 1,
        gap: "6px",
        openNamed: true,
      });
      await shot(session, "frame-narrow");
    } finally {
      await session.setWindowRect({ width: 1280, height: 800 });
    }
    await session.waitFor(
      `return getComputedStyle(document.querySelector(".tvk-header")).columnGap === "8px";`,
    );
  });

  test("files dropped through the page's own drag and drop never reach the stage", async () => {
    const outcome = await session.evaluate(`
      const viewport = document.querySelector(".tvk-viewport");
      const seen = [];
      const note = (event) => seen.push(event.type);
      viewport.addEventListener("dragover", note);
      viewport.addEventListener("drop", note);
      const send = (type, data) => {
        const event = new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data, clientX: 900, clientY: 400 });
        viewport.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array([137, 80, 78, 71])], "scan.png", { type: "image/png" }));
      const prevented = [send("dragover", files), send("drop", files)];
      const text = new DataTransfer();
      text.setData("text/plain", "tile");
      send("drop", text);
      viewport.removeEventListener("dragover", note);
      viewport.removeEventListener("drop", note);
      await new Promise((r) => setTimeout(r, 300));
      return { prevented, seen, layers: document.querySelectorAll(".tvk-layer").length };`);
    assert.deepEqual(outcome, {
      prevented: [true, true],
      seen: ["drop"],
      layers: 0,
    });
  });

  test("the zoom buttons change the shown percentage within the limits", async () => {
    const shown = () =>
      session.evaluate(
        `return document.querySelector(".tvk-view-pill-value").textContent;`,
      );
    const stageWidth = () =>
      session.evaluate(
        `return document.querySelector(".tvk-stage").getBoundingClientRect().width;`,
      );
    assert.equal(await shown(), "45%");
    const before = await stageWidth();

    await session.click('.tvk-view-pill button[aria-label="Zoom in"]');
    assert.equal(await shown(), "55%");
    assert.ok((await stageWidth()) > before);

    for (let i = 0; i < 6; i++)
      await session.click('.tvk-view-pill button[aria-label="Zoom out"]');
    assert.equal(await shown(), "15%");

    await session.click(".tvk-view-pill-fit");
    const fitted = await shown();
    assert.notEqual(fitted, "15%");
    const fit = await session.evaluate(`
      const viewport = document.querySelector(".tvk-viewport");
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      const v = viewport.getBoundingClientRect();
      return { fitsWide: stage.width <= v.width - 112 + 1, fitsHigh: stage.height <= v.height - 112 + 1 };`);
    assert.deepEqual(fit, { fitsWide: true, fitsHigh: true });
    await shot(session, "frame-fitted");
  });
});
