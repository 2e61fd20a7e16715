// Frame times of a pointer drag across the stage, in the real web view: an empty page against a
// page of 100 layers, measured in the same run. Run by hand:
//   BRINDLEWORK_BINARY=... node e2e/bench/stage-drag.bench.mjs
//
// Every move goes through the editor store as a layer drag does (one coalesced change of the
// dragged layer), so the whole editor context renders again on every frame; the layers that did
// not change must not. Frame time = the distance between animation-frame timestamps.
import { launch } from "../lib/harness.mjs";

const MOVES = Number(process.env.STAGE_BENCH_MOVES ?? 300);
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
    editor.setLayers(() => layers);
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return document.querySelectorAll(".tvk-layer").length;`,
    count,
  );
}

/** One drag of MOVES pointer moves, one per frame; returns the frame times in milliseconds. */
function drag(session) {
  return session.evaluate(
    `${FIND_EDITOR}
    const moves = arguments[0];
    const viewport = document.querySelector(".tvk-viewport");
    const box = viewport.getBoundingClientRect();
    const ensureLayer = () => {
      const { editor } = context();
      if (!editor.page.layers.some((l) => l.id === "bench-dragged")) {
        editor.setLayers((layers) => [...layers, { ...{ id: "bench-dragged", type: "text", name: "Dragged", x: 100, y: 100, scale: 1, rotation: 0, text: "Drag", font: "sans-serif", size: 60, fill: "#e4007f", stroke: "#ffffff", strokeWidth: 0, orientation: "horizontal", align: "start", lineJoin: "round" } }]);
      }
    };
    ensureLayer();
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const onMove = (event) => {
      const { editor } = context();
      const zoom = editor.project.editor.zoom;
      const stage = document.querySelector(".tvk-stage").getBoundingClientRect();
      const x = (event.clientX - stage.left) / zoom;
      const y = (event.clientY - stage.top) / zoom;
      editor.setLayers((layers) => layers.map((l) => (l.id === "bench-dragged" ? { ...l, x, y } : l)), { coalesce: true });
    };
    viewport.addEventListener("pointermove", onMove);
    const stamps = [];
    await new Promise((resolve) => {
      let i = 0;
      const frame = (time) => {
        stamps.push(time);
        if (i >= moves) return resolve();
        const t = i / moves;
        const clientX = box.left + box.width * (0.15 + 0.7 * t);
        const clientY = box.top + box.height * (0.5 + 0.3 * Math.sin(t * Math.PI * 4));
        viewport.dispatchEvent(new PointerEvent("pointermove", { bubbles: true, pointerId: 1, buttons: 1, clientX, clientY }));
        i += 1;
        requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    });
    viewport.removeEventListener("pointermove", onMove);
    context().editor.history.endGesture();
    return stamps.slice(1).map((t, i) => t - stamps[i]).slice(5);`,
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

const session = await launch({ localStorage: { "tavrinok.language": "en", "tavrinok-tutorial-completed-v1": "true" } });
try {
  await session.setWindowRect({ width: 1280, height: 800 });
  await session.waitFor(`return document.querySelector(".tvk-viewport .tvk-stage");`);
  // Warm-up, then the empty page and the full page in the same run.
  await drag(session);
  const floor = summary(await repaintFloor(session));
  const empty = summary(await drag(session));
  await fillPage(session, LAYERS);
  const shown = await session.evaluate(`return document.querySelectorAll(".tvk-layer").length;`);
  const full = summary(await drag(session));
  const fmt = (s) => `median ${s.median.toFixed(2)} ms, p95 ${s.p95.toFixed(2)} ms, max ${s.max.toFixed(2)} ms over ${s.frames} frames`;
  // Without a GPU every repaint composites the whole window; this is the floor of any frame.
  console.log(`repaint floor:     ${fmt(floor)}`);
  console.log(`empty page (the dragged layer only): ${fmt(empty)}`);
  console.log(`${shown} layers on page: ${fmt(full)}`);
  console.log(`ratio (full / empty): median ${(full.median / empty.median).toFixed(2)}, p95 ${(full.p95 / empty.p95).toFixed(2)}`);
} finally {
  await session.close();
}
