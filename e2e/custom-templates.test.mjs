// Custom templates in the real window: a layout applied from the layout tool with real clicks, kept
// as a template through the save dialog, is in "My templates" at the next start with the same
// config folder, and applying it from there lays the page out again.
import assert from "node:assert/strict";
import { cpSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const LOCAL_STORAGE = {
  "tavrinok.language": "en",
  "tavrinok-tutorial-completed-v1": "true",
};
const appFolder = (folders) =>
  path.join(folders.config, "org.brindlework.editor");
const templatesFile = (folders) =>
  path.join(appFolder(folders), "custom-templates.json");

function writeSettings(folders) {
  mkdirSync(appFolder(folders), { recursive: true });
  const settings = {
    theme: "light",
    canvasBackground: "light",
    canvasGrid: false,
    defaultPaper: "B5",
    defaultGutterMm: 5,
    previewSpread: true,
    previewLayout: "paged",
  };
  writeFileSync(
    path.join(appFolder(folders), "app-settings.json"),
    `${JSON.stringify(settings, null, 2)}\n`,
  );
}

/** A real click (of the given button) in the middle of the first element that matches, scrolled into view first. */
async function realClick(session, origin, selector, button = "1") {
  const centre = await session.waitFor(
    `const element = document.querySelector(arguments[0]);
     if (!element) return null;
     element.scrollIntoView({ block: "center" });
     const box = element.getBoundingClientRect();
     return box.width > 0 ? { x: box.left + box.width / 2, y: box.top + box.height / 2 } : null;`,
    {},
    selector,
  );
  await sleep(100);
  session.xdotool(
    "mousemove",
    String(Math.round(origin.x + centre.x)),
    String(Math.round(origin.y + centre.y)),
    "click",
    button,
  );
}

async function openLayoutTool(session, origin) {
  await realClick(session, origin, ".tvk-rail-item:has(.tvk-icon-rail-panels)");
  await session.waitFor(
    `return !!document.querySelector("#tvk-tool-panel .tvk-layout-tool");`,
  );
}

describe("custom templates", () => {
  let session;
  let saved;
  before(async () => {
    session = await launch({
      setup: writeSettings,
      localStorage: LOCAL_STORAGE,
    });
    await session.setWindowRect({ width: 1400, height: 900 });
    await session.waitFor(
      `return document.querySelector(".tvk-stage .tvk-template .tvk-panel-slot");`,
    );
  });
  after(() => session?.close());

  test("a layout applied from the layout tool is kept as a template through the save dialog", async () => {
    const origin = await session.clientOrigin();
    await openLayoutTool(session, origin);
    await realClick(
      session,
      origin,
      '.tvk-template-card[data-template-id="4koma-04"] .tvk-template-card-select',
    );
    await session.waitFor(
      `${EDITOR} return editor.getState().page.template?.id === "4koma-04";`,
    );
    await session.waitFor(
      `return !!document.querySelector('.tvk-template-card.is-active[data-template-id="4koma-04"]');`,
    );

    // A right-click on a panel opens its menu, whose template group opens the dialog.
    await realClick(
      session,
      origin,
      '.tvk-panel-slot[data-panel-id="panel-1"] .tvk-panel-empty',
      "3",
    );
    await session.waitFor(
      `return !!document.querySelector(".tvk-context-menu");`,
    );
    await realClick(
      session,
      origin,
      '.tvk-context-menu-group[aria-label="Template"] .tvk-context-menu-item',
    );
    await session.waitFor(
      `return !document.querySelector(".tvk-context-menu");`,
    );
    await session.waitFor(
      `return document.activeElement?.closest(".tvk-save-template-form") !== null && document.activeElement?.tagName === "INPUT";`,
    );
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-save-template-actions button[type=submit]").disabled;`,
      ),
      true,
    );
    session.xdotool("type", "--delay", "40", "  Column page  ");
    await session.waitFor(
      `return document.querySelector(".tvk-save-template-form input").value === "  Column page  ";`,
    );
    await realClick(
      session,
      origin,
      ".tvk-save-template-actions button[type=submit]",
    );
    await session.waitFor(
      `return !document.querySelector(".tvk-save-template-dialog");`,
    );
    const status = await session.waitFor(
      `${EDITOR} return editor.getState().status === "editor.status.customTemplateSaved" && editor.getState().status;`,
    );
    assert.equal(status, "editor.status.customTemplateSaved");

    saved = JSON.parse(readFileSync(templatesFile(session.folders), "utf8"));
    assert.equal(saved.templates.length, 1);
    const [template] = saved.templates;
    assert.equal(template.name, "Column page");
    assert.match(template.id, /^user-[0-9a-f-]{36}$/);
    assert.deepEqual(Object.keys(template), [
      "id",
      "name",
      "width",
      "height",
      "panels",
      "printPreset",
    ]);
    assert.equal(template.printPreset, "B5");
    // Reading order: the full-height right column first, then the left column from the top.
    assert.deepEqual(
      template.panels.map((panel) => panel.points[0]),
      [
        [496.2664, 121.8878],
        [0, 731.3245],
        [107.734, 1110.8245],
        [107.734, 1139.1755],
      ],
    );
    await session.waitFor(
      `return !!document.querySelector('.tvk-template-section .tvk-template-card[data-template-id="${template.id}"]');`,
    );
  });

  test("the next start offers it under My templates, and choosing it lays the page out", async () => {
    assert.ok(saved, "the first start saved no template");
    const [template] = saved.templates;
    const next = await launch({
      localStorage: LOCAL_STORAGE,
      setup: (folders) =>
        cpSync(appFolder(session.folders), appFolder(folders), {
          recursive: true,
        }),
    });
    try {
      await next.setWindowRect({ width: 1400, height: 900 });
      await next.waitFor(
        `return document.querySelector(".tvk-stage .tvk-template .tvk-panel-slot");`,
      );
      const origin = await next.clientOrigin();
      await openLayoutTool(next, origin);
      const card = `.tvk-template-card[data-template-id="${template.id}"]`;
      const shown = await next.waitFor(
        `const section = [...document.querySelectorAll(".tvk-template-section")].find((s) => s.querySelector("h3")?.textContent === "My templates");
         const card = section?.querySelector(arguments[0]);
         return card ? { name: card.querySelector(".tvk-template-name").textContent, polygons: card.querySelectorAll("polygon").length } : null;`,
        {},
        card,
      );
      assert.deepEqual(shown, { name: "Column page", polygons: 4 });
      await realClick(next, origin, `${card} .tvk-template-card-select`);
      const page = await next.waitFor(
        `${EDITOR}
        const { page } = editor.getState();
        return page.template?.id === arguments[0] && { panels: page.template.panels.map((panel) => panel.id), paper: page.template.printPreset };`,
        {},
        template.id,
      );
      assert.deepEqual(page, {
        panels: ["panel-1", "panel-2", "panel-3", "panel-4"],
        paper: "B5",
      });
      const file = await next.screenshot("custom-template-applied");
      console.log(`screenshot: ${file}`);
    } finally {
      await next.close();
    }
  });
});
