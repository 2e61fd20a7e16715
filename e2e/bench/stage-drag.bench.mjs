// Main-thread time per pointer move while a layer is dragged on the stage, in the real web view: a
// page with the dragged layer only against a page of 100 layers, measured in the same run. Run by
// hand:
//   BRINDLEWORK_BINARY=... node e2e/bench/stage-drag.bench.mjs
//
// The drag is the real gesture: a press on the layer's element enters the stage tool's move state,
// and every move goes through the viewport to the tool, the editor store and the stage's render. The
// time of one move runs from its dispatch until the page has laid out its result (the dragged
// layer's box is read back), so it holds the handlers, React's render and commit, and style and
// layout; painting follows on the compositor.
import { launchStageBench } from "../lib/stageBenchSession.mjs";

const MOVES = Number(process.env.STAGE_BENCH_MOVES ?? 600);
const BATCH = Number(process.env.STAGE_BENCH_BATCH ?? 30);
const ROUNDS = Number(process.env.STAGE_BENCH_ROUNDS ?? 16);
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
 * One drag of `moves` pointer moves through the stage's own pointer handling, BATCH moves per
 * animation frame. The page's clock ticks in whole milliseconds against moves of a fraction of one,
 * so the batch is what is timed: each move is dispatched, React's update flushed (it runs as a
 * microtask after the event) and the dragged layer's box read back, which forces style and layout.
 * Returns the time of each batch divided by its moves, in milliseconds.
 */
function drag(session, moves) {
  return session.evaluate(
    `${FIND_EDITOR}
    const [moves, batch] = arguments;
    const { editor } = context();
    if (!editor.getState().page.layers.some((l) => l.id === "bench-dragged")) {
      editor.setLayers((layers) => [...layers, { id: "bench-dragged", type: "text", name: "Dragged", x: 200, y: 200, scale: 1, rotation: 0, text: "Drag", font: "sans-serif", size: 60, fill: "#e4007f", stroke: "#ffffff", strokeWidth: 0, orientation: "horizontal", align: "start", lineJoin: "round" }]);
      editor.history.endGesture();
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    }
    const viewport = document.querySelector(".tvk-viewport");
    const box = viewport.getBoundingClientRect();
    const layer = () => document.querySelector('.tvk-layer[data-layer-id="bench-dragged"]');
    const begin = layer().getBoundingClientRect();
    const at = { clientX: begin.left + begin.width / 2, clientY: begin.top + begin.height / 2 };
    const pointer = (type, target, where, buttons) =>
      target.dispatchEvent(new PointerEvent(type, { bubbles: true, cancelable: true, pointerId: 1, pointerType: "mouse", isPrimary: true, button: 0, buttons, ...where }));
    pointer("pointerdown", layer(), at, 1);
    const work = [];
    let last = at;
    let unchanged = 0;
    let previous = begin;
    await new Promise((resolve) => {
      let i = 0;
      const frame = async () => {
        if (i >= moves) return resolve();
        const began = performance.now();
        for (let k = 0; k < batch; k++, i++) {
          const t = i / moves;
          last = { clientX: box.left + box.width * (0.2 + 0.6 * t), clientY: box.top + box.height * (0.5 + 0.25 * Math.sin(t * Math.PI * 4)) };
          pointer("pointermove", viewport, last, 1);
          await null;
          const now = layer().getBoundingClientRect();
          if (now.left === previous.left && now.top === previous.top) unchanged++;
          previous = now;
        }
        work.push((performance.now() - began) / batch);
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    pointer("pointerup", viewport, last, 0);
    // Every timed move must have laid the layer out at its new place, or the figure times nothing; a
    // snap holds it at a guide for a few moves.
    if (unchanged > moves / 10) throw new Error(unchanged + " of " + moves + " moves left the layer where it was");
    const moved = editor.getState().page.layers.find((l) => l.id === "bench-dragged");
    if (Math.abs(moved.x - 200) < 1 && Math.abs(moved.y - 200) < 1) throw new Error("the drag did not move the layer");
    return work.slice(1);`,
    moves,
    BATCH,
  );
}

const session = await launchStageBench({ scriptTimeout: 120000 });
try {
  // A warm-up drag on each page, then rounds that alternate the page with the dragged layer only
  // and the full page, so that a slow spell of the machine falls on both alike.
  await drag(session, MOVES);
  await fillPage(session, LAYERS);
  await drag(session, MOVES);
  const single = [];
  const full = [];
  const mean = (times) => times.reduce((a, b) => a + b, 0) / times.length;
  const roundRatios = [];
  let shown = 0;
  for (let round = 0; round < ROUNDS; round++) {
    await fillPage(session, 0);
    const one = await drag(session, MOVES);
    await fillPage(session, LAYERS);
    shown = await session.evaluate(
      `return document.querySelectorAll(".tvk-layer").length;`,
    );
    const many = await drag(session, MOVES);
    single.push(...one);
    full.push(...many);
    roundRatios.push(mean(many) / mean(one));
  }
  const median = (times) =>
    [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
  const ms = (times) =>
    `mean ${mean(times).toFixed(3)} ms, median ${median(times).toFixed(3)} ms over ${times.length} batches of ${BATCH} moves`;
  console.log(
    `main-thread time per pointer move (${ROUNDS} rounds of ${MOVES} moves each)`,
  );
  console.log(`  1 layer on page:        ${ms(single)}`);
  console.log(`  ${shown} layers on page:     ${ms(full)}`);
  console.log(
    `  ratio (${shown} / 1): of the means ${(mean(full) / mean(single)).toFixed(2)} (by round ${roundRatios.map((r) => r.toFixed(2)).join(", ")})`,
  );
  // A collection or another program's burst lands in a few batches; the medians leave those out.
  console.log(
    `  ratio of the medians ${(median(full) / median(single)).toFixed(2)}`,
  );
} finally {
  await session.close();
}
