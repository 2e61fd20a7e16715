import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, renderHook } from "@testing-library/react";
import { mosaicMaskEntryPath } from "../document/entryPaths";
import { createEditor, editorView, type Editor } from "../editor/commands/editor";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import { applyMaskedMosaic } from "./mosaicFilters";
import { recordingContext, type RecordingContext } from "../lettering/raster/recordingContext";
import { blurStrengthLabel, clampBrushSize, clampNoriSize } from "./mosaicLimits";
import { MosaicPainter } from "./mosaicPainter";
import { alphaOf, blackPixelsOf, createMosaicHistory, type MosaicSnapshot } from "./mosaicSnapshot";
import { useMosaicController } from "./useMosaicController";
import { MOSAIC_COMMANDS } from "./mosaicCommands";
import { PAGE_COMMANDS } from "../pages/commands";

let urls: PreviewUrlLedger;
beforeEach(() => {
  urls = stubPreviewUrls();
});
afterEach(() => {
  // Unmounted, so that the preview's timer does not outlive the test.
  cleanup();
  urls.restore();
  vi.restoreAllMocks();
});

describe("the panel's readouts and limits", () => {
  it.each([
    [1, "weakest"],
    [0, "weakest"],
    [2, "weak"],
    [20, "weak"],
    [21, "somewhatWeak"],
    [40, "somewhatWeak"],
    [50, "medium"],
    [60, "medium"],
    [80, "somewhatStrong"],
    [99, "strong"],
    [100, "max"],
  ])("blur strength %d reads %s", (strength, word) => {
    expect(blurStrengthLabel(strength)).toBe(word);
  });

  it.each([
    [clampBrushSize, 4.4, 5],
    [clampBrushSize, 40.5, 41],
    [clampBrushSize, 301, 300],
    [clampBrushSize, Number.NaN, 5],
    [clampNoriSize, 3, 4],
    [clampNoriSize, 4.4, 4],
    [clampNoriSize, 1000, 300],
  ])("%o rounds and clamps %d to %d", (clamp, value, expected) => {
    expect(clamp(value)).toBe(expected);
  });
});

describe("the tool's history", () => {
  it("keeps only the alpha of each bitmap, one byte a pixel, and gives it back as black", () => {
    const data = new Uint8ClampedArray([10, 20, 30, 0, 255, 255, 255, 128, 0, 0, 0, 255]);
    const bitmap = alphaOf({ width: 3, height: 1, data });
    expect([bitmap.width, bitmap.height, [...bitmap.alpha]]).toEqual([3, 1, [0, 128, 255]]);
    expect([...blackPixelsOf(bitmap)]).toEqual([0, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 255]);
  });

  it("holds thirty strokes: the thirty-first leaves the oldest no longer undoable", () => {
    const history = createMosaicHistory();
    const entry = (n: number): MosaicSnapshot => ({
      mask: { width: 1, height: 1, alpha: new Uint8Array([n]) },
      nori: { width: 1, height: 1, alpha: new Uint8Array([0]) },
    });
    for (let n = 0; n < 31; n++) history.save(entry(n));
    const undone: number[] = [];
    for (let snapshot = history.undo(entry(99)); snapshot; snapshot = history.undo(entry(99)))
      undone.push(snapshot.mask.alpha[0]);
    expect(undone).toHaveLength(30);
    expect(undone.at(-1)).toBe(1);
    expect(history.canRedo).toBe(true);
  });
});

describe("the page's mosaic record", () => {
  it("is made of the defaults when a bitmap is first stored, and loses the field with the bitmap", () => {
    const editor = createEditor({ commands: [...MOSAIC_COMMANDS, ...PAGE_COMMANDS] });
    const pageId = editor.getState().page.id;
    editor.setMosaicMask(new Uint8Array([137, 80]));
    expect(editor.getState().page.mosaic).toEqual({
      type: "block",
      blockSize: 12,
      blurStrength: 25,
      maskFile: mosaicMaskEntryPath(pageId),
    });
    expect(editor.getState().pageAssets.mosaicMask?.path).toBe(mosaicMaskEntryPath(pageId));

    editor.updateMosaicSettings({ type: "blur", blurStrength: 60 });
    editor.setMosaicMask(null);
    expect(editor.getState().page.mosaic).toEqual({ type: "blur", blockSize: 12, blurStrength: 60 });
    expect(editor.getState().pageAssets.mosaicMask).toBeNull();
    // Three steps of the document's history: the bitmap, the settings, the bitmap removed.
    expect(editor.history.heldSnapshots()).toHaveLength(3);
  });
});

/** Canvases whose 2D contexts record their calls and read back as transparent. */
function recordingCanvases(): Map<HTMLCanvasElement, RecordingContext> {
  const contexts = new Map<HTMLCanvasElement, RecordingContext>();
  const createElement = document.createElement.bind(document);
  vi.spyOn(document, "createElement").mockImplementation(((tag: string) => {
    const element = createElement(tag);
    if (tag !== "canvas") return element;
    const canvas = element as HTMLCanvasElement;
    const recording = recordingContext(canvas);
    const context = new Proxy(recording.context, {
      get(target, name) {
        if (name === "getImageData")
          return (_x: number, _y: number, width: number, height: number) => ({
            width,
            height,
            data: new Uint8ClampedArray(width * height * 4),
          });
        return Reflect.get(target, name);
      },
    });
    contexts.set(canvas, recording);
    canvas.getContext = (() => context) as unknown as typeof canvas.getContext;
    return canvas;
  }) as typeof document.createElement);
  return contexts;
}

describe("where the stored mask lands", () => {
  // A mask stored at 1066 x 1491 on a page that has since grown to 1225 x 1718 (another paper).
  const stored = { width: 1066, height: 1491 } as unknown as HTMLImageElement;

  it("is stretched over the page's canvas on the stage, as the renderer stretches it", async () => {
    const contexts = recordingCanvases();
    const painter = new MosaicPainter({ commit: () => {}, decode: async () => stored });
    painter.enterPage("page-1", 1225, 1718);
    await painter.load("mask", "blob:mask", 1225, 1718);
    const onStage = contexts.get(painter.mask)!.calls("drawImage");
    expect(onStage).toEqual([[stored, 0, 0, 1225, 1718]]);

    const page = document.createElement("canvas");
    page.width = 1225;
    page.height = 1718;
    vi.stubGlobal(
      "ImageData",
      class {
        constructor(
          readonly data: Uint8ClampedArray,
          readonly width: number,
          readonly height: number,
        ) {}
      },
    );
    applyMaskedMosaic(page.getContext("2d")!, stored, { type: "black", blockSize: 12, blurStrength: 25 });
    const stretchedForExport = [...contexts.entries()].find(
      ([canvas]) => canvas !== page && canvas !== painter.mask && canvas !== painter.nori,
    )!;
    expect(stretchedForExport[1].calls("drawImage")).toEqual(onStage);
    vi.unstubAllGlobals();
  });

  it("keeps covering the same part of the page when the canvas grows after painting", () => {
    const contexts = recordingCanvases();
    const painter = new MosaicPainter({ commit: () => {}, decode: async () => stored });
    painter.enterPage("page-1", 1066, 1491);
    painter.resize(1225, 1718);
    expect([painter.mask.width, painter.mask.height]).toEqual([1225, 1718]);
    const draws = contexts.get(painter.mask)!.calls("drawImage");
    expect(draws).toHaveLength(1);
    const [copy, ...box] = draws[0] as [HTMLCanvasElement, ...number[]];
    expect([copy.width, copy.height, ...box]).toEqual([1066, 1491, 0, 0, 1225, 1718]);
  });
});

describe("the stage's overlay", () => {
  const drawnOn = (context: RecordingContext) =>
    context.log.filter((entry) => entry.kind === "call").map((c) => c.name);

  it("is only sized on a page with nothing painted, is drawn once a stroke is, and is emptied on the next page", () => {
    const contexts = recordingCanvases();
    const painter = new MosaicPainter({ commit: () => {}, decode: () => Promise.reject(new Error("none")) });
    const overlay = document.createElement("canvas");
    painter.setOverlayCanvas(overlay);
    painter.enterPage("page-1", 1225, 1718);
    void painter.load("mask", null, 1225, 1718);
    void painter.load("nori", null, 1225, 1718);
    painter.ground = Object.assign(document.createElement("canvas"), { width: 1225, height: 1718 });
    painter.redraw();
    expect([overlay.width, overlay.height]).toEqual([1225, 1718]);
    expect(drawnOn(contexts.get(overlay)!)).toEqual([]);

    painter.beginStroke({ x: 10, y: 10 });
    painter.endStroke({ x: 40, y: 10 });
    expect(drawnOn(contexts.get(overlay)!)).toContain("drawImage");

    contexts.get(overlay)!.log.length = 0;
    painter.enterPage("page-2", 1225, 1718);
    painter.redraw();
    expect(drawnOn(contexts.get(overlay)!)).toEqual(["clearRect"]);
  });

  it.each([
    ["a bar being drawn", (painter: MosaicPainter) => painter.beginStroke({ x: 5, y: 5 }), "stroke"],
    ["a stored bitmap loaded", (painter: MosaicPainter) => painter.load("nori", "blob:nori", 100, 100), "drawImage"],
  ])("is drawn for %s on an empty page", async (_, act, drawing) => {
    const contexts = recordingCanvases();
    const bitmap = { width: 100, height: 100 } as unknown as HTMLImageElement;
    const painter = new MosaicPainter({ commit: () => {}, decode: async () => bitmap });
    const overlay = document.createElement("canvas");
    painter.setOverlayCanvas(overlay);
    painter.enterPage("page-1", 100, 100);
    painter.setTool("nori");
    await act(painter);
    expect(drawnOn(contexts.get(overlay)!)).toContain(drawing);
  });
});

describe("the overlay", () => {
  it("composites the bar canvas once something may be on it, and not while it is known empty", async () => {
    const contexts = recordingCanvases();
    const storedBars = { width: 400, height: 600 } as unknown as HTMLImageElement;
    vi.stubGlobal("ImageData", class {});
    const painter = new MosaicPainter({ commit: () => {}, decode: async () => storedBars });
    const overlay = document.createElement("canvas");
    painter.setOverlayCanvas(overlay);
    const barDraws = () =>
      [...contexts.values()]
        .flatMap((context) => context.calls("drawImage"))
        .filter(([source]) => source === painter.nori).length;
    const composites = (step: () => void | Promise<void>) => async () => {
      const before = barDraws();
      await step();
      painter.redraw();
      return barDraws() > before;
    };
    const steps: [string, () => Promise<boolean>, boolean][] = [
      ["a page entered", composites(() => painter.enterPage("page-1", 400, 600)), false],
      [
        "a brush stroke",
        composites(() => (painter.beginStroke({ x: 5, y: 5 }), painter.endStroke({ x: 50, y: 5 }))),
        false,
      ],
      [
        "a bar drawn",
        composites(
          () => (painter.setTool("nori"), painter.beginStroke({ x: 5, y: 5 }), painter.endStroke({ x: 50, y: 5 })),
        ),
        true,
      ],
      ["a step undone", composites(() => void painter.undo()), true],
      ["another page entered", composites(() => painter.enterPage("page-2", 400, 600)), false],
      ["a stored bar bitmap loaded", composites(() => painter.load("nori", "blob:nori", 400, 600)), true],
      ["no bar bitmap loaded", composites(() => painter.load("nori", null, 400, 600)), false],
    ];
    const seen = [];
    for (const [name, step] of steps) seen.push([name, await step()]);
    expect(seen).toEqual(steps.map(([name, , expected]) => [name, expected]));
    vi.unstubAllGlobals();
  });
});

describe("the tool on a locked page", () => {
  it("offers no undo, redo or clear, and leaves its canvases as the page keeps them", () => {
    const editor: Editor = createEditor({ commands: [...MOSAIC_COMMANDS, ...PAGE_COMMANDS] });
    const { result, rerender } = renderHook(({ view }) => useMosaicController({ editor: view, active: true }), {
      initialProps: { view: editorView(editor) },
    });
    act(() => {
      result.current.beginStroke({ x: 10, y: 10 });
      result.current.endStroke({ x: 40, y: 10 });
    });
    rerender({ view: editorView(editor) });
    expect(result.current.canUndo).toBe(true);

    act(() => void editor.setPageLocked(editor.getState().page.id, true));
    rerender({ view: editorView(editor) });
    expect([result.current.canUndo, result.current.canRedo, result.current.canClear]).toEqual([false, false, false]);
    act(() => result.current.undo());
    act(() => void editor.setPageLocked(editor.getState().page.id, false));
    rerender({ view: editorView(editor) });
    // The refused undo never moved the tool's history.
    expect([result.current.canUndo, result.current.canRedo]).toEqual([true, false]);
  });
});
