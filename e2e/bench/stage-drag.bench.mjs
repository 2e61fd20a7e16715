// Main-thread time per pointer move while a layer is dragged on the stage, in the real web view: a
// page with the dragged layer only against a page of 100 layers, measured in the same run. Run by
// hand:
//   BRINDLEWORK_BINARY=... node e2e/bench/stage-drag.bench.mjs
//
// The drag is the real gesture: a press on the layer's element enters the stage tool's move state,
// and every move goes through the viewport to the tool, the editor store and the stage's render. The
// time of one move runs from its dispatch until the page has laid out its result (the dragged
// layer's box is read back), so it holds the handlers, React's render and commit, and style and
// layout; painting follows on the compositor. Frame times are printed beside it for reference.
import { launch } from "../lib/harness.mjs";

const MOVES = Number(process.env.STAGE_BENCH_MOVES ?? 600);
const LAYERS = 100;

// The editor context of the latest render, from the handle the page publishes in automation mode.
const FIND_EDITOR = `
  const context = () => {
    if (!window.__brindleworkEditor) throw new Error("editor context not found");
    return window.__brindleworkEditor;
  };
`;

async function fillPage(session, count) {
  await session.evaluate(
    `${FIND_EDITOR}
    const count = arguments[0];
    const { editor } = context();
    const canvas = editor.page.canvas;
    const layers = Array.from({ length: count }, (_, i) => ({
      id: "bench-" + i,
      type: "text",
      name: "Layer " + i,
      x: 80 + ((i * 97) % (canvas.width - 160)),
      y: 80 + ((i * 61) % (canvas.height - 160)),
      scale: 1,
      rotation: (i * 7) % 40 - 20,
      text: i % 3 === 0 ? "ドーン" : i % 3 === 1 ? "Boom\\nbang" : "ざわ…",
      font: "sans-serif",
      size: 36 + (i % 5) * 8,
      fill: "#161616",
      stroke: "#ffffff",
      strokeWidth: i % 2 ? 4 : 0,
      orientation: i % 4 === 0 ? "vertical" : "horizontal",
      align: "start",
      lineJoin: "round",
    }));
    // The dragged layer stays on top.
    editor.setLayers((current) => [...layers, ...current.filter((l) => l.id === "bench-dragged")]);
    editor.history.endGesture();
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return document.querySelectorAll(".tvk-layer").length;`,
    count,
  );
}

/**
 * One drag of MOVES pointer moves, one per frame, through the stage's own pointer handling; returns
 * the main-thread time of each move and the frame times, in milliseconds.
 */
function drag(session) {
  return session.evaluate(
    `${FIND_EDITOR}
    const moves = arguments[0];
    const { editor } = context();
    if (!editor.getState().page.layers.some((l) => l.id === "bench-dragged")) {
      editor.setLayers((layers) => [...layers, { id: "bench-dragged", type: "text", name: "Dragged", x: 200, y: 200, scale: 1, rotation: 0, text: "Drag", font: "sans-serif", size: 60, fill: "#e4007f", stroke: "#ffffff", strokeWidth: 0, orientation: "horizontal", align: "start", lineJoin: "round" }]);
      editor.history.endGesture();
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    }
    const viewport = document.querySelector(".tvk-viewport");
    const box = viewport.getBoundingClientRect();
    const layer = () => document.querySelector('.tvk-layer[data-layer-id="bench-dragged"]');
    const start = layer().getBoundingClientRect();
    const at = { clientX: start.left + start.width / 2, clientY: start.top + start.height / 2 };
    const pointer = (type, target, where, buttons) =>
      target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 1, pointerType: "mouse", isPrimary: true, button: 0, buttons, ...where }));
    pointer("pointerdown", layer(), at, 1);
    const work = [];
    const stamps = [];
    let last = at;
    await new Promise((resolve) => {
      let i = 0;
      const frame = (time) => {
        stamps.push(time);
        if (i >= moves) return resolve();
        const t = i / moves;
        last = { clientX: box.left + box.width * (0.2 + 0.6 * t), clientY: box.top + box.height * (0.5 + 0.25 * Math.sin(t * Math.PI * 4)) };
        const began = performance.now();
        pointer("pointermove", viewport, last, 1);
        layer().getBoundingClientRect();
        work.push(performance.now() - began);
        i += 1;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    pointer("pointerup", viewport, last, 0);
    const moved = editor.getState().page.layers.find((l) => l.id === "bench-dragged");
    if (Math.abs(moved.x - 200) < 1 && Math.abs(moved.y - 200) < 1) throw new Error("the drag did not move the layer");
    return { work: work.slice(5), frames: stamps.slice(1).map((t, i) => t - stamps[i]).slice(5) };`,
    MOVES,
  );
}

/** The cost of any repaint at all in this web view: a 4-pixel box moved outside the stage per frame. */
function repaintFloor(session) {
  return session.evaluate(
    `const moves = arguments[0];
    const box = document.createElement("div");
    box.style.cssText = "position:fixed;left:4px;top:4px;width:4px;height:4px;background:red;z-index:99";
    document.body.append(box);
    const stamps = [];
    await new Promise((resolve) => {
      let i = 0;
      const frame = (time) => {
        stamps.push(time);
        if (i >= moves) return resolve();
        box.style.left = 4 + (i % 2) + "px";
        i += 1;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    box.remove();
    return stamps.slice(1).map((t, i) => t - stamps[i]).slice(5);`,
    MOVES,
  );
}

function summary(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { frames: sorted.length, median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

// Without a GPU the default renderer presents a frame only every second or so; the software one draws every frame.
const session = await launch({
  localStorage: { "tavrinok.language": "en", "tavrinok-tutorial-completed-v1": "true" },
  env: { WEBKIT_DISABLE_DMABUF_RENDERER: "1" },
});
try {
  await session.setScriptTimeout(120000);
  await session.setWindowRect({ width: 1280, height: 800 });
  await session.waitFor(`return document.querySelector(".tvk-viewport .tvk-stage");`);
  // Warm-up, then the page with the dragged layer only and the full page, in the same run.
  await drag(session);
  const floor = summary(await repaintFloor(session));
  const single = await drag(session);
  await fillPage(session, LAYERS);
  const shown = await session.evaluate(`return document.querySelectorAll(".tvk-layer").length;`);
  const full = await drag(session);
  // The page's clock ticks in whole milliseconds; the mean over all moves is finer than any one of them.
  const mean = (times) => times.reduce((a, b) => a + b, 0) / times.length;
  const ms = (s, times) => `mean ${mean(times).toFixed(3)} ms, p95 ${s.p95.toFixed(0)} ms, max ${s.max.toFixed(0)} ms over ${s.frames} moves`;
  const work = { single: summary(single.work), full: summary(full.work) };
  const frames = { single: summary(single.frames), full: summary(full.frames) };
  console.log(`main-thread time per pointer move`);
  console.log(`  1 layer on page:        ${ms(work.single, single.work)}`);
  console.log(`  ${shown} layers on page:     ${ms(work.full, full.work)}`);
  console.log(`  ratio (${shown} / 1): mean ${(mean(full.work) / mean(single.work)).toFixed(2)}`);
  // On a loaded machine one stall of the web process (a collection, another program's burst) moves the
  // mean of a run by a tenth; the mean without each run's slowest 1 % of moves shows the steady cost.
  const trimmed = (times) => mean([...times].sort((a, b) => a - b).slice(0, Math.ceil(times.length * 0.99)));
  console.log(`  without the slowest 1 %: ${trimmed(single.work).toFixed(3)} ms and ${trimmed(full.work).toFixed(3)} ms, ratio ${(trimmed(full.work) / trimmed(single.work)).toFixed(2)}`);
  // Without a GPU every repaint composites the whole window; the floor is the cost of any frame.
  console.log(`frame times (for reference; repaint floor median ${floor.median.toFixed(2)} ms)`);
  console.log(`  1 layer: median ${frames.single.median.toFixed(2)} ms; ${shown} layers: median ${frames.full.median.toFixed(2)} ms`);
} finally {
  await session.close();
}
