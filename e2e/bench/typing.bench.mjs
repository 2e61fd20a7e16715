// Main-thread time per keystroke in the text tool, in the real web view: an empty page against a
// page with four 6000 × 8000 panel pictures and 100 layers, measured in the same run. Run by hand:
//   BRINDLEWORK_BINARY=... node e2e/bench/typing.bench.mjs
//
// A keystroke is the real path: the text tool's text area gets an input event (as the web view
// sends one for a typed key), its change runs the form command, which rewrites the selected text
// layer; the time runs from the event until the page has laid out the result (the edited layer's
// box is read back), so it holds the handlers, React's render and commit, and style and layout.
// The pictures are made in the page at the start and placed through the panel picture command.
import { launchStageBench } from "../lib/stageBenchSession.mjs";

const KEYS = Number(process.env.TYPING_BENCH_KEYS ?? 120);
const BATCH = Number(process.env.TYPING_BENCH_BATCH ?? 10);
const ROUNDS = Number(process.env.TYPING_BENCH_ROUNDS ?? 8);
const LAYERS = 100;
const PICTURE = { width: 6000, height: 8000 };

const FIND_EDITOR = `
  const context = () => {
    if (!window.__brindleworkEditor) throw new Error("editor context not found");
    return window.__brindleworkEditor;
  };
  const frames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
`;

const EDITED_LAYER = {
  id: "bench-typed",
  type: "text",
  name: "Typed",
  x: 300,
  y: 300,
  scale: 1,
  rotation: 0,
  text: "",
  font: "sans-serif",
  size: 48,
  fill: "#161616",
  stroke: "#ffffff",
  strokeWidth: 4,
  orientation: "vertical",
  align: "start",
  lineJoin: "round",
};

/** Makes the active page the empty one (id kept), or a new page with the pictures and layers. */
async function preparePages(session) {
  return session.evaluate(
    `${FIND_EDITOR}
    const [layerCount, size, edited] = arguments;
    const { editor } = context();
    const empty = editor.getState().page.id;
    editor.setLayers(() => [edited]);
    editor.history.endGesture();

    editor.addPage();
    await editor.applyTemplate("4koma-01", null, "B5");
    const heavy = editor.getState().page;
    // One picture, placed four times: each placement converts it as an import does.
    const canvas = new OffscreenCanvas(size.width, size.height);
    const g = canvas.getContext("2d");
    const gradient = g.createLinearGradient(0, 0, size.width, size.height);
    gradient.addColorStop(0, "#203040");
    gradient.addColorStop(1, "#e0c090");
    g.fillStyle = gradient;
    g.fillRect(0, 0, size.width, size.height);
    for (let i = 0; i < 400; i++) {
      g.fillStyle = "hsl(" + ((i * 37) % 360) + " 60% 50%)";
      g.fillRect((i * 733) % size.width, (i * 911) % size.height, 300, 200);
    }
    const blob = await canvas.convertToBlob({ type: "image/png" });
    for (const panel of heavy.template.panels)
      await editor.run("setPanelImage", panel.id, new File([blob], "scan.png", { type: "image/png" }));
    const pageCanvas = editor.getState().page.canvas;
    const layers = Array.from({ length: layerCount }, (_, i) => ({
      ...edited,
      id: "bench-" + i,
      name: "Layer " + i,
      x: 80 + ((i * 97) % (pageCanvas.width - 160)),
      y: 80 + ((i * 61) % (pageCanvas.height - 160)),
      rotation: (i * 7) % 40 - 20,
      text: i % 3 === 0 ? "ドーン" : i % 3 === 1 ? "Boom\\nbang" : "ざわ…",
      size: 36 + (i % 5) * 8,
      strokeWidth: i % 2 ? 4 : 0,
      orientation: i % 4 === 0 ? "vertical" : "horizontal",
    }));
    editor.setLayers(() => [...layers, edited]);
    editor.history.endGesture();
    await frames();
    const placed = editor.getState().page.template.panels.filter((panel) => panel.imageFile).length;
    if (placed !== 4) throw new Error("only " + placed + " panel pictures were placed");
    return { empty, heavy: heavy.id };`,
    LAYERS,
    PICTURE,
    EDITED_LAYER,
  );
}

/** Shows a page with its edited text layer selected, and waits until its pictures are drawn. */
async function showPage(session, pageId) {
  await session.evaluate(
    `${FIND_EDITOR}
    const [pageId, layerId] = arguments;
    const { editor } = context();
    editor.run("selectPage", pageId);
    editor.setSelection([layerId]);
    await frames();
    for (let i = 0; i < 600; i++) {
      const pictures = [...document.querySelectorAll(".tvk-stage img")];
      if (pictures.every((img) => img.complete) && document.querySelector('.tvk-layer[data-layer-id="' + layerId + '"]')) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    await frames();
    document.querySelector(".tvk-text-area").focus();
    await frames();`,
    pageId,
    EDITED_LAYER.id,
  );
}

/**
 * `keys` keystrokes into the text area, BATCH per animation frame; returns each batch's time divided
 * by its keystrokes, in milliseconds. The page's clock ticks in whole milliseconds, so the batch is
 * what is timed.
 */
function type(session, keys) {
  return session.evaluate(
    `${FIND_EDITOR}
    const [keys, batch, layerId] = arguments;
    const { editor } = context();
    const area = document.querySelector(".tvk-text-area");
    if (!area) throw new Error("the text tool is not shown");
    const setValue = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value").set;
    const layer = () => document.querySelector('.tvk-layer[data-layer-id="' + layerId + '"]');
    const letters = "ゴゴゴドーンざわ…";
    const work = [];
    let text = "";
    let typed = 0;
    await new Promise((resolve) => {
      const frame = async () => {
        if (typed >= keys) return resolve();
        const began = performance.now();
        for (let k = 0; k < batch; k++, typed++) {
          // Lines of a few letters, then back to empty, so every page lays out the same texts.
          text = text.length >= 12 ? "" : text + letters[typed % letters.length];
          setValue.call(area, text);
          area.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertText", data: "x" }));
          await null;
          layer().getBoundingClientRect();
        }
        work.push((performance.now() - began) / batch);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    const shown = editor.getState().page.layers.find((l) => l.id === layerId);
    if (shown.text !== text) throw new Error("the layer holds " + JSON.stringify(shown.text) + ", not " + JSON.stringify(text));
    return work.slice(1);`,
    keys,
    BATCH,
    EDITED_LAYER.id,
  );
}

const session = await launchStageBench({ scriptTimeout: 600000 });
try {
  await session.click(".tvk-rail-item:has(.tvk-icon-rail-text)");
  await session.waitFor(
    `return !!document.querySelector(".tvk-text-tool .tvk-text-area");`,
  );
  const pages = await preparePages(session);
  const shownLayers = async () =>
    session.evaluate(`return document.querySelectorAll(".tvk-layer").length;`);
  // A warm-up on each page, then rounds that alternate them, so that a slow spell of the machine
  // falls on both alike.
  await showPage(session, pages.empty);
  await type(session, KEYS);
  await showPage(session, pages.heavy);
  await type(session, KEYS);
  const emptyTimes = [];
  const heavyTimes = [];
  const mean = (times) => times.reduce((a, b) => a + b, 0) / times.length;
  const median = (times) =>
    [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
  const roundRatios = [];
  let heavyLayers = 0;
  for (let round = 0; round < ROUNDS; round++) {
    await showPage(session, pages.empty);
    const one = await type(session, KEYS);
    await showPage(session, pages.heavy);
    heavyLayers = await shownLayers();
    const many = await type(session, KEYS);
    emptyTimes.push(...one);
    heavyTimes.push(...many);
    roundRatios.push(mean(many) / mean(one));
  }
  const ms = (times) =>
    `mean ${mean(times).toFixed(3)} ms, median ${median(times).toFixed(3)} ms over ${times.length} batches of ${BATCH} keystrokes`;
  console.log(
    `main-thread time per keystroke in the text tool (${ROUNDS} rounds of ${KEYS} keystrokes each)`,
  );
  console.log(`  empty page (1 layer):                     ${ms(emptyTimes)}`);
  console.log(
    `  4 pictures of ${PICTURE.width} × ${PICTURE.height}, ${heavyLayers} layers: ${ms(heavyTimes)}`,
  );
  console.log(
    `  ratio (heavy / empty): of the means ${(mean(heavyTimes) / mean(emptyTimes)).toFixed(2)} (by round ${roundRatios.map((r) => r.toFixed(2)).join(", ")})`,
  );
  console.log(
    `  ratio of the medians ${(median(heavyTimes) / median(emptyTimes)).toFixed(2)}`,
  );
} finally {
  await session.close();
}
