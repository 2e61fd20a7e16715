// Text layers in the real window: typing in the text tool, vertical Japanese with an outline and a
// gradient fill, the layer in the document, and undo.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { EDITOR_CONTEXT as EDITOR, launch } from "./lib/harness.mjs";

const TEXT = "ゴゴゴ…ー、。「了解」";



describe("the text tool", () => {
  let session;
  before(async () => {
    session = await launch();
    await session.waitFor(`return !!document.querySelector(".tvk-rail .tvk-icon-rail-text");`);
  });
  after(() => session?.close());

  test("inserts typed vertical Japanese with an outline and a gradient, and undo removes it", async () => {
    await session.command("POST", `/element/${await session.element(".tvk-rail-item:has(.tvk-icon-rail-text)")}/click`, {});
    await session.waitFor(`return !!document.querySelector(".tvk-text-tool .tvk-text-area");`);

    const area = await session.element(".tvk-text-area");
    await session.command("POST", `/element/${area}/click`, {});
    await session.command("POST", `/element/${area}/value`, { text: TEXT });
    assert.equal(await session.evaluate(`return document.querySelector(".tvk-text-area").value;`), TEXT);

    await session.command("POST", `/element/${await session.element(".tvk-text-tool [data-orientation=vertical]")}/click`, {});
    const size = await session.element(".tvk-text-size-number");
    // Two backspaces over "64", then the new size.
    await session.command("POST", `/element/${size}/click`, {});
    await session.command("POST", `/element/${size}/value`, { text: "\uE003\uE003120" });
    assert.equal(await session.evaluate(`return document.querySelector(".tvk-text-size-number").value;`), "120");
    await session.command("POST", `/element/${area}/click`, {});

    // The gradient and the font come from the properties bar's pickers, which set the same form.
    await session.evaluate(`${EDITOR}
      const form = editor.getState().project.editor.form;
      editor.setForm({ ...form, font: "Noto Sans CJK JP", fillGradient: { type: "linear", from: "#ffe14d", to: "#ff3d6e", angle: 180 } });`);

    const ghost = await session.waitFor(`return document.querySelector(".tvk-text-ghost .tvk-text-ghost-badge")?.textContent;`);
    assert.equal(ghost, "挿入プレビュー");

    await session.command("POST", `/element/${await session.element(".tvk-text-insert")}/click`, {});
    const layer = await session.waitFor(`${EDITOR}
      const [layer] = editor.getState().page.layers;
      return layer && { layer, selected: editor.getState().selectedIds, canvas: editor.getState().page.canvas };`);
    // The driver does not keep key order, so the keys are compared as a set.
    assert.deepEqual(Object.keys(layer.layer).sort(), [
      "align", "fill", "fillGradient", "font", "id", "lineJoin", "name", "orientation", "rotation",
      "scale", "size", "stroke", "strokeWidth", "text", "type", "x", "y",
    ]);
    assert.deepEqual({ ...layer.layer, id: undefined }, {
      id: undefined,
      type: "text",
      name: TEXT,
      x: layer.canvas.width / 2,
      y: layer.canvas.height / 2,
      scale: 1,
      rotation: 0,
      text: TEXT,
      font: "Noto Sans CJK JP",
      size: 120,
      fill: "#ffffff",
      stroke: "#171717",
      strokeWidth: 6,
      orientation: "vertical",
      align: "start",
      lineJoin: "round",
      fillGradient: { type: "linear", from: "#ffe14d", to: "#ff3d6e", angle: 180 },
    });
    assert.deepEqual(layer.selected, [layer.layer.id]);

    const shown = await session.waitFor(`
      const box = document.querySelector('[data-layer-id="' + arguments[0] + '"]');
      const span = box?.querySelector(".tvk-layer-text");
      const fill = span?.querySelector(".tvk-layer-text-fill");
      const copy = span?.querySelector("svg.tvk-layer-text-stroke .tvk-layer-text-stroke-copy");
      if (!fill || !copy) return null;
      // Every character of the outline sits where the same character of the fill sits.
      const cells = (element) => {
        const node = [...element.childNodes].find((child) => child.nodeType === Node.TEXT_NODE);
        const origin = element.getBoundingClientRect();
        const range = document.createRange();
        return [...node.data].map((_, i) => {
          const offset = [...node.data].slice(0, i).join("").length;
          range.setStart(node, offset);
          range.setEnd(node, offset + [...node.data][i].length);
          const r = range.getBoundingClientRect();
          return [r.left - origin.left, r.top - origin.top, r.width, r.height];
        });
      };
      const a = cells(fill), b = cells(copy);
      const drift = Math.max(...a.flatMap((cell, i) => cell.map((v, k) => Math.abs(v - b[i][k]))));
      const style = getComputedStyle(fill);
      const boxRect = box.getBoundingClientRect(), stageRect = document.querySelector(".tvk-stage").getBoundingClientRect();
      return {
        offCentre: Math.max(
          Math.abs(boxRect.left + boxRect.width / 2 - (stageRect.left + stageRect.width / 2)),
          Math.abs(boxRect.top + boxRect.height / 2 - (stageRect.top + stageRect.height / 2)),
        ),
        text: fill.textContent,
        drift,
        columns: new Set(a.map((cell) => Math.round(cell[0]))).size,
        writingMode: style.writingMode,
        features: style.fontFeatureSettings,
        family: style.fontFamily,
        clip: getComputedStyle(fill).webkitBackgroundClip,
        strokeWidth: copy.style.webkitTextStrokeWidth,
      };`, {}, layer.layer.id);
    assert.equal(shown.text, TEXT);
    assert.ok(shown.drift < 0.5, `outline drifts ${shown.drift}px from the fill`);
    assert.equal(shown.columns, 1);
    assert.ok(shown.offCentre < 1, `the layer's box is ${shown.offCentre}px off the canvas centre`);
    assert.equal(shown.writingMode, "vertical-rl");
    assert.match(shown.features, /vert/);
    assert.equal(shown.family, '"Noto Sans CJK JP"');
    assert.equal(shown.clip, "text");
    assert.equal(shown.strokeWidth, "12px");

    // The driver's element shots come out blank for transformed boxes; the window shows the stage.
    await session.screenshot("text-vertical-stage");

    await session.command("POST", `/element/${await session.element(".tvk-header-icon-btn:has(.tvk-icon-undo)")}/click`, {});
    const undone = await session.waitFor(`${EDITOR}
      return editor.getState().page.layers.length === 0 && !document.querySelector("[data-layer-id]") && "gone";`);
    assert.equal(undone, "gone");
  });

  test("aligns the columns of a vertical text to the bottom, the first line rightmost", async () => {
    await session.evaluate(
      `${EDITOR}
      editor.selectLayer(null);
      editor.setForm({ ...editor.getState().project.editor.form, text: arguments[0], orientation: "vertical", align: "end", size: 40 });`,
      "AB\nCDE\nF",
    );
    await session.command("POST", `/element/${await session.element(".tvk-text-insert")}/click`, {});
    const cells = await session.waitFor(`${EDITOR}
      const layers = editor.getState().page.layers;
      const layer = layers[layers.length - 1];
      const fill = layer?.text === arguments[0] && document.querySelector('[data-layer-id="' + layer.id + '"] .tvk-layer-text-fill');
      if (!fill) return null;
      const node = [...fill.childNodes].find((child) => child.nodeType === Node.TEXT_NODE);
      const range = document.createRange();
      const at = (i) => { range.setStart(node, i); range.setEnd(node, i + 1); const r = range.getBoundingClientRect(); return { x: r.left + r.width / 2, bottom: r.bottom }; };
      return { B: at(1), E: at(5), F: at(7), A: at(0), C: at(3) };`, {}, "AB\nCDE\nF");
    assert.ok(cells.A.x > cells.C.x && cells.C.x > cells.F.x, "lines run from right to left");
    assert.ok(Math.abs(cells.B.bottom - cells.E.bottom) < 0.5 && Math.abs(cells.E.bottom - cells.F.bottom) < 0.5, JSON.stringify(cells));
  });

  test("outlines horizontal lines in place, hides the preview off the panel, and keeps odd family names whole", async () => {
    const font = 'Odd "Family\\", serif';
    await session.evaluate(
      `${EDITOR}
      editor.selectLayer(null);
      const { fillGradient, ...solid } = editor.getState().project.editor.form;
      editor.setForm({ ...solid, text: arguments[0], orientation: "horizontal", align: "center", size: 90, font: arguments[1] });`,
      "ドドド\r\nAb 語\rー",
      font,
    );
    const area = await session.element(".tvk-text-area");
    await session.command("POST", `/element/${area}/click`, {});
    await session.waitFor(`return !!document.querySelector(".tvk-text-ghost");`);
    await session.command("POST", `/element/${await session.element(".tvk-text-insert")}/click`, {});

    const shown = await session.waitFor(`${EDITOR}
      const layer = editor.getState().page.layers.at(-1);
      const span = layer?.orientation === "horizontal" && document.querySelector('[data-layer-id="' + layer.id + '"] .tvk-layer-text');
      const tspans = span ? [...span.querySelectorAll("svg.tvk-layer-text-stroke tspan")] : [];
      if (tspans.length !== 3) return null;
      // The web view's client rectangles of SVG text pieces are not reliable; the screenshot shows
      // the outline on the fill. Here: one piece per line, centred, a line height apart.
      const ys = tspans.map((t) => Number(t.getAttribute("y")));
      const pieces = tspans.map((t) => [t.getAttribute("text-anchor"), Number(t.getAttribute("x"))]);
      const width = Number(span.querySelector("svg.tvk-layer-text-stroke").getAttribute("width"));
      return {
        steps: ys.slice(1).map((y, i) => Math.round((y - ys[i]) * 1000) / 1000),
        pieces: pieces.map(([anchor, x]) => [anchor, x === width / 2]),
        lines: tspans.map((t) => t.textContent),
        family: getComputedStyle(span).fontFamily,
      };`);
    assert.deepEqual(shown.lines, ["ドドド", "Ab 語", "ー"]);
    assert.deepEqual(shown.steps, [94.5, 94.5]);
    assert.deepEqual(shown.pieces, [["middle", true], ["middle", true], ["middle", true]]);
    assert.equal(shown.family, '"Odd \\"Family\\\\\\", serif"', "one family, quotes and backslash kept");
    await session.screenshot("text-horizontal-stage");

    // Composing a new text shows the preview only while the panel has the focus.
    await session.evaluate(`${EDITOR} editor.selectLayer(null); editor.setForm({ ...editor.getState().project.editor.form, text: "新しい" });`);
    await session.command("POST", `/element/${area}/click`, {});
    await session.waitFor(`return !!document.querySelector(".tvk-text-ghost");`);
    await session.command("POST", `/element/${await session.element(".tvk-viewport")}/click`, {});
    assert.equal(await session.waitFor(`return !document.querySelector(".tvk-text-ghost") && "hidden";`), "hidden");
  });
});
