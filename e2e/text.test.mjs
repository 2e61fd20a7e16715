// Text layers in the real window: typing in the text tool, vertical Japanese with an outline and a
// gradient fill, the layer in the document, and undo.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { writeFileSync, mkdirSync } from "node:fs";
import path from "node:path";

import {
  EDITOR_CONTEXT as EDITOR,
  artifactsDir,
  launch,
} from "./lib/harness.mjs";

const TEXT = "ゴゴゴ…ー、。「了解」";

describe("the text tool", () => {
  let session;
  before(async () => {
    session = await launch();
    await session.waitFor(
      `return !!document.querySelector(".tvk-rail .tvk-icon-rail-text");`,
    );
  });
  after(() => session?.close());

  test("inserts typed vertical Japanese with an outline and a gradient, and undo removes it", async () => {
    await session.command(
      "POST",
      `/element/${await session.element(".tvk-rail-item:has(.tvk-icon-rail-text)")}/click`,
      {},
    );
    await session.waitFor(
      `return !!document.querySelector(".tvk-text-tool .tvk-text-area");`,
    );

    const area = await session.element(".tvk-text-area");
    await session.command("POST", `/element/${area}/click`, {});
    await session.command("POST", `/element/${area}/value`, { text: TEXT });
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-text-area").value;`,
      ),
      TEXT,
    );

    await session.command(
      "POST",
      `/element/${await session.element(".tvk-text-tool [data-orientation=vertical]")}/click`,
      {},
    );
    const size = await session.element(".tvk-text-size-number");
    // Two backspaces over "64", then the new size.
    await session.command("POST", `/element/${size}/click`, {});
    await session.command("POST", `/element/${size}/value`, {
      text: "\uE003\uE003120",
    });
    assert.equal(
      await session.evaluate(
        `return document.querySelector(".tvk-text-size-number").value;`,
      ),
      "120",
    );
    await session.command("POST", `/element/${area}/click`, {});

    // The gradient and the font come from the properties bar's pickers, which set the same form.
    await session.evaluate(`${EDITOR}
      const form = editor.getState().project.editor.form;
      editor.setForm({ ...form, font: "Noto Sans CJK JP", fillGradient: { type: "linear", from: "#ffe14d", to: "#ff3d6e", angle: 180 } });`);

    const ghost = await session.waitFor(
      `return document.querySelector(".tvk-text-ghost .tvk-text-ghost-badge")?.textContent;`,
    );
    assert.equal(ghost, "挿入プレビュー");

    await session.command(
      "POST",
      `/element/${await session.element(".tvk-text-insert")}/click`,
      {},
    );
    const layer = await session.waitFor(`${EDITOR}
      const [layer] = editor.getState().page.layers;
      return layer && { layer, selected: editor.getState().selectedIds, canvas: editor.getState().page.canvas };`);
    // The driver does not keep key order, so the keys are compared as a set.
    assert.deepEqual(Object.keys(layer.layer).sort(), [
      "align",
      "fill",
      "fillGradient",
      "font",
      "id",
      "lineJoin",
      "name",
      "orientation",
      "rotation",
      "scale",
      "size",
      "stroke",
      "strokeWidth",
      "text",
      "type",
      "x",
      "y",
    ]);
    assert.deepEqual(
      { ...layer.layer, id: undefined },
      {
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
        fillGradient: {
          type: "linear",
          from: "#ffe14d",
          to: "#ff3d6e",
          angle: 180,
        },
      },
    );
    assert.deepEqual(layer.selected, [layer.layer.id]);

    const shown = await session.waitFor(
      `
      const box = document.querySelector('[data-layer-id="' + arguments[0] + '"]');
      const span = box?.querySelector(".tvk-layer-text");
      const fill = span?.querySelector(".tvk-layer-text-fill");
      const copy = span?.querySelector("svg.tvk-layer-text-stroke .tvk-layer-text-stroke-copy");
      if (!fill || !copy) return null;
      // Every character of the outline sits where the same character of the fill sits.
      const cells = (element) => [...element.querySelectorAll(".tvk-layer-text-cell")].map((cell) => {
        const origin = element.getBoundingClientRect();
        const range = document.createRange();
        range.selectNodeContents(cell);
        const r = range.getBoundingClientRect();
        return [r.left - origin.left, r.top - origin.top, r.width, r.height];
      });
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
        lang: span.closest("[lang]").lang,
        family: style.fontFamily,
        clip: getComputedStyle(fill).webkitBackgroundClip,
        strokeWidth: copy.style.webkitTextStrokeWidth,
      };`,
      {},
      layer.layer.id,
    );
    assert.equal(shown.text, TEXT);
    assert.ok(
      shown.drift < 0.5,
      `outline drifts ${shown.drift}px from the fill`,
    );
    assert.equal(shown.columns, 1);
    assert.ok(
      shown.offCentre < 1,
      `the layer's box is ${shown.offCentre}px off the canvas centre`,
    );
    assert.equal(shown.lang, "ja");
    // The vertical-forms face of the font first, then the font itself.
    assert.match(shown.family, /^"?tvk-vertical-\d+"?, "Noto Sans CJK JP"$/);
    assert.equal(shown.clip, "text");
    assert.equal(shown.strokeWidth, "12px");

    // The driver's element shots come out blank for transformed boxes; the window shows the stage.
    await session.screenshot("text-vertical-stage");

    await session.command(
      "POST",
      `/element/${await session.element(".tvk-header-icon-btn:has(.tvk-icon-undo)")}/click`,
      {},
    );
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
    await session.command(
      "POST",
      `/element/${await session.element(".tvk-text-insert")}/click`,
      {},
    );
    const cells = await session.waitFor(
      `${EDITOR}
      const layers = editor.getState().page.layers;
      const layer = layers[layers.length - 1];
      const fill = layer?.text === arguments[0] && document.querySelector('[data-layer-id="' + layer.id + '"] .tvk-layer-text-fill');
      if (!fill) return null;
      // The cells in text order, line breaks left out.
      const cells = [...fill.querySelectorAll(".tvk-layer-text-cell")];
      const index = [0, 1, null, 2, 3, 4, null, 5];
      const at = (i) => { const r = cells[index[i]].getBoundingClientRect(); return { x: r.left + r.width / 2, bottom: r.bottom }; };
      return { B: at(1), E: at(5), F: at(7), A: at(0), C: at(3) };`,
      {},
      "AB\nCDE\nF",
    );
    assert.ok(
      cells.A.x > cells.C.x && cells.C.x > cells.F.x,
      "lines run from right to left",
    );
    assert.ok(
      Math.abs(cells.B.bottom - cells.E.bottom) < 0.5 &&
        Math.abs(cells.E.bottom - cells.F.bottom) < 0.5,
      JSON.stringify(cells),
    );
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
    await session.waitFor(
      `return !!document.querySelector(".tvk-text-ghost");`,
    );
    await session.command(
      "POST",
      `/element/${await session.element(".tvk-text-insert")}/click`,
      {},
    );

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
    assert.deepEqual(shown.pieces, [
      ["middle", true],
      ["middle", true],
      ["middle", true],
    ]);
    assert.equal(
      shown.family,
      '"Odd \\"Family\\\\\\", serif", "Noto Sans CJK JP"',
      "one family, quotes and backslash kept, then the default font",
    );
    await session.screenshot("text-horizontal-stage");

    // Composing a new text shows the preview only while the panel has the focus.
    await session.evaluate(
      `${EDITOR} editor.selectLayer(null); editor.setForm({ ...editor.getState().project.editor.form, text: "新しい" });`,
    );
    await session.command("POST", `/element/${area}/click`, {});
    await session.waitFor(
      `return !!document.querySelector(".tvk-text-ghost");`,
    );
    await session.command(
      "POST",
      `/element/${await session.element(".tvk-viewport")}/click`,
      {},
    );
    assert.equal(
      await session.waitFor(
        `return !document.querySelector(".tvk-text-ghost") && "hidden";`,
      ),
      "hidden",
    );
  });
});

// The raster drawer runs in the web view itself; the stage's picture comes from a window screenshot.
// Ink is told apart by colour: the fill is red, the outline blue.
const RASTER_TEXT = "「了解、。」ゴゴゴ…ー";
const COMPARE_GLYPHS = `
  const [shot, layer, origin, region] = arguments;
  const bytes = Uint8Array.from(atob(shot), (char) => char.charCodeAt(0));
  const window_ = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
  const scale = window_.width / innerWidth;
  const surface = (draw) => {
    const canvas = document.createElement("canvas");
    canvas.width = region.width;
    canvas.height = region.height;
    const context = canvas.getContext("2d");
    draw(context);
    return { canvas, data: context.getImageData(0, 0, region.width, region.height).data };
  };
  const stage = surface((context) => context.drawImage(window_, region.left * scale, region.top * scale, region.width * scale, region.height * scale, 0, 0, region.width, region.height));
  const ground = [...stage.data.slice(0, 3)];
  const drawn = surface((context) => {
    context.fillStyle = "rgb(" + ground.join(",") + ")";
    context.fillRect(0, 0, region.width, region.height);
    context.translate(origin.x - region.left, origin.y - region.top);
    window.__brindleworkRaster.drawTextLayer(context, layer);
  });
  const at = (data, x, y) => (y * region.width + x) * 4;
  const isFill = (data, i) => data[i] - data[i + 2] > 100 && data[i] > 150;
  const isInk = (data, i) => Math.max(...[0, 1, 2].map((c) => Math.abs(data[i + c] - ground[c]))) > 60;
  const rowFill = (data, y) => { let n = 0; for (let x = 0; x < region.width; x++) if (isFill(data, at(data, x, y))) n++; return n; };
  // Glyph k owns the rows between the emptiest rows of the stage's picture near its cell edges.
  const chars = [...layer.text];
  const cellTop = origin.y - region.top - (chars.length * layer.size) / 2;
  const search = Math.round(layer.size * 0.2);
  const edges = chars.map((_, k) => {
    if (k === 0) return 0;
    const nominal = Math.round(cellTop + k * layer.size);
    let best = nominal;
    for (let y = nominal - search; y <= nominal + search; y++) if (rowFill(stage.data, y) < rowFill(stage.data, best)) best = y;
    return best;
  });
  edges.push(region.height);
  const box = (data, test, top, bottom) => {
    let left = Infinity, right = -1, high = Infinity, low = -1;
    for (let y = top; y < bottom; y++) for (let x = 0; x < region.width; x++) {
      if (!test(data, at(data, x, y))) continue;
      left = Math.min(left, x); right = Math.max(right, x); high = Math.min(high, y); low = Math.max(low, y);
    }
    return [left, high, right, low];
  };
  const glyphs = chars.map((char, k) => ({ char, stage: box(stage.data, isFill, edges[k], edges[k + 1]), canvas: box(drawn.data, isFill, edges[k], edges[k + 1]) }));
  const outline = { stage: box(stage.data, isInk, 0, region.height), canvas: box(drawn.data, isInk, 0, region.height) };
  const difference = surface((context) => {
    const image = context.createImageData(region.width, region.height);
    for (let i = 0; i < image.data.length; i += 4) {
      for (let c = 0; c < 3; c++) image.data[i + c] = 255 - Math.min(255, 3 * Math.abs(stage.data[i + c] - drawn.data[i + c]));
      image.data[i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
  });
  // Exporting the drawn canvas also shows that the derived font face left it untainted.
  const png = (canvas) => canvas.toDataURL("image/png").split(",")[1];
  return { glyphs, outline, images: { stage: png(stage.canvas), canvas: png(drawn.canvas), difference: png(difference.canvas) } };
`;

describe("raster text", () => {
  let session;
  before(async () => {
    session = await launch();
    // The whole column of text must fit in the viewport under the properties bar.
    await session.setWindowRect({ width: 1400, height: 1000 });
    await session.waitFor(
      `${EDITOR} return !!document.querySelector(".tvk-stage") && !!window.__brindleworkRaster;`,
    );
  });
  after(() => session?.close());

  test("draws vertical Japanese with an outline glyph by glyph where the stage shows it at 100%", async () => {
    // Retried until the editor's context is found; nothing changes before that.
    const placed = await session.waitFor(
      `${EDITOR}
      editor.setZoom(1);
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      const viewport = document.querySelector(".tvk-viewport").getBoundingClientRect();
      // Near the viewport's left edge, away from the empty page's icon in the middle.
      const layer = {
        id: "raster-text", type: "text", name: "raster", scale: 1, rotation: 0,
        x: Math.round(viewport.left + 150 - stage.left), y: Math.round(viewport.top + viewport.height / 2 - stage.top),
        text: arguments[0], font: "Noto Sans CJK JP", size: 56, fill: "#e02020", stroke: "#1040ff", strokeWidth: 3,
        orientation: "vertical", align: "start", lineJoin: "round",
      };
      editor.setLayers((layers) => [...layers, layer]);
      return { layer, stage: { left: stage.left, top: stage.top } };`,
      {},
      RASTER_TEXT,
    );
    const { layer } = placed;
    await session.waitFor(
      `return !!document.querySelector('[data-layer-id="raster-text"] svg.tvk-layer-text-stroke');`,
    );
    await session.evaluate(
      `await document.fonts.ready; await window.__brindleworkRaster.loadVerticalFontFaces(arguments[0]);
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));`,
      layer.font,
    );

    const origin = {
      x: placed.stage.left + layer.x,
      y: placed.stage.top + layer.y,
    };
    const half = {
      width: 80,
      height: Math.ceil(([...RASTER_TEXT].length * layer.size) / 2) + 20,
    };
    const region = {
      left: Math.floor(origin.x - half.width),
      top: Math.floor(origin.y - half.height),
      width: 2 * half.width,
      height: 2 * half.height,
    };
    const shot = await session.screenshotData();
    const compared = await session.evaluate(
      COMPARE_GLYPHS,
      shot,
      layer,
      origin,
      region,
    );

    mkdirSync(artifactsDir, { recursive: true });
    for (const [name, data] of Object.entries(compared.images)) {
      writeFileSync(
        path.join(artifactsDir, `raster-text-${name}.png`),
        Buffer.from(data, "base64"),
      );
    }
    const drift = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
    for (const glyph of compared.glyphs) {
      assert.ok(
        glyph.stage[2] >= glyph.stage[0],
        `${glyph.char} shows on the stage`,
      );
      assert.ok(
        drift(glyph.stage, glyph.canvas) <= 1,
        `${glyph.char}: stage ${glyph.stage} against canvas ${glyph.canvas}`,
      );
    }
    assert.ok(
      drift(compared.outline.stage, compared.outline.canvas) <= 1,
      `outline: stage ${compared.outline.stage} against canvas ${compared.outline.canvas}`,
    );
  });
});
