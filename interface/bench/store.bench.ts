// @vitest-environment node
// The editor store on a document at the limits: 200 pages, 100 layers on the active page.
// Run: npx vitest bench --run bench/store.bench.ts
// Timings are compared within each group, against baselines measured in the same run; the heap
// figures are printed as ratios against the size of the whole document.

import { setFlagsFromString } from "node:v8";
import { runInNewContext } from "node:vm";
import { bench, describe } from "vitest";
import { createPage, createProject } from "../src/document/project";
import type { Layer, Page, ProjectDocument } from "../src/document/schema";
import { createEditorStore, type EditorStore } from "../src/editor/store/editorStore";

// jsdom has no object URLs; the store makes none here, but keep the calls harmless.
URL.createObjectURL ??= () => "blob:bench";
URL.revokeObjectURL ??= () => undefined;

function layer(index: number): Layer {
  return {
    id: `layer-${index}-0000-0000-0000-000000000000`,
    type: "text",
    name: `Layer ${index}`,
    x: index,
    y: index,
    scale: 1,
    rotation: 0,
    text: "吹き出しの台詞".repeat(4),
    font: "Hiragino Kaku Gothic ProN",
    size: 64,
    fill: "#ffffff",
    stroke: "#171717",
    strokeWidth: 6,
    orientation: "vertical",
    align: "start",
    lineJoin: "round",
  };
}

function documentAtLimits(): ProjectDocument {
  const project = createProject({ paper: "B5", gutterMm: 5 });
  const pages: Page[] = Array.from({ length: 200 }, (_, i) => {
    const page = createPage(i === 0 ? "page-1" : `page-${i + 1}`);
    return { ...page, layers: Array.from({ length: i === 0 ? 100 : 10 }, (_, j) => layer(i * 1000 + j)) };
  });
  return { ...project, pages };
}

function storeAtLimits(): EditorStore {
  const store = createEditorStore({ projectDefaults: { paper: "B5", gutterMm: 5 } });
  store.setProject(documentAtLimits());
  return store;
}

let step = 0;
const moveOneLayer = (store: EditorStore) => {
  step += 1;
  store.setLayers((layers) => layers.map((item, i) => (i === 50 ? { ...item, x: step } : item)));
};

/** The least a change can do: new pages list, new page, new layers list, one new layer. */
function pathCopy(project: ProjectDocument): ProjectDocument {
  const pages = project.pages.slice();
  const page = pages[0];
  const layers = page.layers.map((item, i) => (i === 50 ? { ...item, x: item.x + 1 } : item));
  pages[0] = { ...page, layers };
  return { ...project, pages };
}

// --- heap --------------------------------------------------------------------------------------

setFlagsFromString("--expose-gc");
const gc = runInNewContext("gc") as () => void;

function heapUsed(): number {
  gc();
  gc();
  return process.memoryUsage().heapUsed;
}

function reportHeap(): void {
  // Several stores at once, so that the growth stands well above the collector's noise.
  const runs = 10;
  const base = heapUsed();
  const copies = Array.from({ length: runs }, () => structuredClone(documentAtLimits()));
  const documentBytes = (heapUsed() - base) / runs;
  copies.length = 0;

  const stores = Array.from({ length: runs }, storeAtLimits);
  for (const store of stores) moveOneLayer(store);
  for (const store of stores) store.history.reset();
  const before = heapUsed();
  for (const store of stores) for (let i = 0; i < 50; i += 1) moveOneLayer(store);
  const growth = (heapUsed() - before) / runs;
  let undone = 0;
  for (const store of stores) while (store.history.undo()) undone += 1;
  const afterUndo = (heapUsed() - before) / runs;

  const perStep = growth / 50;
  console.log(
    [
      "store heap (200 pages, 100 layers on the active page), per store:",
      `  one document: ${(documentBytes / 1024).toFixed(0)} KiB`,
      `  50 recorded steps: ${(growth / 1024).toFixed(0)} KiB; after ${undone / runs} undos: ${(afterUndo / 1024).toFixed(0)} KiB`,
      `  per step: ${(perStep / 1024).toFixed(1)} KiB = ${((perStep / documentBytes) * 100).toFixed(2)} % of the document`,
      `  50 steps = ${(growth / documentBytes).toFixed(3)} documents`,
    ].join("\n"),
  );
}

reportHeap();
// Collect the measurement's garbage now rather than inside the timings.
heapUsed();

// --- time --------------------------------------------------------------------------------------

describe("one change of the active page", () => {
  const store = storeAtLimits();
  const project = store.getState().project;

  bench("baseline: copy of the changed path only", () => {
    pathCopy(project);
  });

  bench("updatePage (records a step)", () => {
    moveOneLayer(store);
  });

  // Last: its garbage would otherwise be collected inside the other timings.
  bench("baseline: deep copy of the document (structuredClone)", () => {
    structuredClone(project);
  });
});

describe("one undo", () => {
  const store = storeAtLimits();
  for (let i = 0; i < 50; i += 1) moveOneLayer(store);
  const project = store.getState().project;

  bench("baseline: copy of the changed path only", () => {
    pathCopy(project);
  });

  bench("undo, then redo back (two restores)", () => {
    store.history.undo();
    store.history.redo();
  });
});
