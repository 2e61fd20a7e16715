import { afterEach, describe, expect, it, vi } from "vitest";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import { drawTranslucentBubble, translucentBubbleBounds } from "./drawTranslucentBubble";
import type { Drawing2D } from "./drawing";
import { recordingContext, type RecordingContext } from "./recordingContext";

const tail: BubbleTail = {
  baseStart: { x: 114, y: 156 },
  tip: { x: 216, y: 236 },
  baseEnd: { x: 186, y: 156 },
  shape: "triangle",
};

function bubble(extra: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id: "b",
    type: "image",
    name: "b",
    x: 0,
    y: 0,
    scale: 1,
    rotation: 0,
    svgSource: "p/a",
    width: 300,
    height: 200,
    bubbleTail: tail,
    outlineWidth: 4,
    ...extra,
  };
}

interface Surface {
  width: number;
  height: number;
  recording: RecordingContext;
}

function stubCanvases({ withoutContextFrom = Infinity } = {}) {
  const surfaces: Surface[] = [];
  class FakeOffscreenCanvas {
    recording: RecordingContext;
    constructor(
      readonly width: number,
      readonly height: number,
    ) {
      this.recording = recordingContext(this);
      surfaces.push({ width, height, recording: this.recording });
    }
    getContext() {
      return surfaces.length > withoutContextFrom ? null : this.recording.context;
    }
  }
  vi.stubGlobal("OffscreenCanvas", FakeOffscreenCanvas);
  return surfaces;
}

afterEach(() => vi.unstubAllGlobals());

const images = { fill: "fill-part", outline: "outline-part", mask: "mask-part" } as unknown as {
  fill: CanvasImageSource;
  outline: CanvasImageSource;
  mask: CanvasImageSource;
};

/** The image drawer records which part went onto which surface. */
function partDrawer() {
  const drawn: [Drawing2D, unknown][] = [];
  return { drawn, draw: (context: Drawing2D, image: CanvasImageSource) => void drawn.push([context, image]) };
}

const steps = (recording: RecordingContext) =>
  recording.log.flatMap((entry) =>
    entry.kind === "call"
      ? [entry.name]
      : ["globalCompositeOperation", "globalAlpha"].includes(entry.name)
        ? [`${entry.name}=${entry.value}`]
        : [],
  );

describe("drawTranslucentBubble", () => {
  it("bounds the visible box and the tail in layer-centred units, padded by the outline plus 2", () => {
    // Box -150..150 x -100..100; the tip reaches y = 236 - 100 = 136.
    expect(translucentBubbleBounds(bubble())).toEqual({ x: -156, y: -106, width: 312, height: 248 });
    const cropped = translucentBubbleBounds(
      bubble({ crop: { x: 0, y: 0, width: 100, height: 100 }, bubbleTail: undefined, outlineWidth: undefined }),
    );
    expect(cropped).toEqual({ x: -52, y: -52, width: 104, height: 104 });
  });

  it("draws the fill with the tail fill at the opacity, then the outline with the tail opening erased, at full alpha", () => {
    const surfaces = stubCanvases();
    const target = recordingContext();
    target.context.globalAlpha = 1;
    const parts = partDrawer();
    drawTranslucentBubble(target.context, bubble(), images, 0.5, 1.5, parts.draw);

    expect(surfaces.map(({ width, height }) => [width, height])).toEqual([
      [468, 372],
      [468, 372],
    ]);
    const [fill, outline] = surfaces.map((surface) => surface.recording);
    expect(fill.calls("scale")).toEqual([[1.5, 1.5]]);
    expect(fill.calls("translate")).toEqual([[156, 106]]);
    expect(fill.context.imageSmoothingQuality).toBe("high");
    expect(parts.drawn.map(([context, image]) => [context === fill.context ? "fill" : "outline", image])).toEqual([
      ["fill", "fill-part"],
      ["outline", "mask-part"],
      ["outline", "outline-part"],
    ]);
    expect(steps(fill)).toEqual([
      "scale",
      "translate",
      "beginPath",
      "moveTo",
      "quadraticCurveTo",
      "quadraticCurveTo",
      "closePath",
      "fill",
    ]);
    expect(steps(outline)).toEqual([
      "scale",
      "translate",
      "beginPath",
      "moveTo",
      "quadraticCurveTo",
      "quadraticCurveTo",
      "stroke",
      "globalCompositeOperation=destination-out",
      "beginPath",
      "moveTo",
      "quadraticCurveTo",
      "quadraticCurveTo",
      "closePath",
      "fill",
      "globalCompositeOperation=source-over",
      "save",
      "beginPath",
      "rect",
      "moveTo",
      "quadraticCurveTo",
      "quadraticCurveTo",
      "closePath",
      "clip",
      "restore",
    ]);
    // Inset 0: the tail's outline starts at the base itself.
    expect(outline.calls("moveTo")[0]).toEqual([114 - 150, 156 - 100]);
    expect(outline.calls("clip")).toEqual([["evenodd"]]);
    expect(outline.calls("rect")).toEqual([[-156, -106, 312, 248]]);

    expect(steps(target)).toEqual([
      "globalAlpha=1",
      "globalAlpha=0.5",
      "drawImage",
      "globalAlpha=1",
      "globalAlpha=1",
      "drawImage",
      "globalAlpha=1",
    ]);
    const drawnSurfaces = target.calls("drawImage");
    expect(drawnSurfaces.map((args) => args.slice(1))).toEqual([
      [-156, -106, 312, 248],
      [-156, -106, 312, 248],
    ]);
    expect(drawnSurfaces.map(([canvas]) => canvas)).toEqual(
      surfaces.map((surface) => surface.recording.context.canvas),
    );
  });

  it("skips from a surface that cannot be made on", () => {
    const surfaces = stubCanvases({ withoutContextFrom: 1 });
    const target = recordingContext();
    drawTranslucentBubble(target.context, bubble(), { ...images, mask: null }, 0.5, 1, partDrawer().draw);
    expect(surfaces).toHaveLength(2);
    expect(target.calls("drawImage")).toHaveLength(1);

    stubCanvases({ withoutContextFrom: 0 });
    const none = recordingContext();
    drawTranslucentBubble(none.context, bubble(), images, 0.5, 1, partDrawer().draw);
    expect(none.log).toEqual([]);
  });
});
