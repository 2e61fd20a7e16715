import { describe, expect, it } from "vitest";
import type { BubbleTail, ImageLayer } from "../../document/schema";
import { insetTailBase, thoughtEllipses } from "../tails/tailGeometry";
import { drawBubbleTailFill, drawBubbleTailOutline } from "./drawBubbleTail";
import { recordingContext } from "./recordingContext";

const triangle: BubbleTail = {
  baseStart: { x: 100, y: 150 },
  tip: { x: 200, y: 300 },
  baseEnd: { x: 160, y: 150 },
  shape: "triangle",
  curveStart: { x: 120, y: 250 },
};
const thought: BubbleTail = {
  baseStart: { x: 130, y: 150 },
  tip: { x: 150, y: 400 },
  baseEnd: { x: 170, y: 150 },
  shape: "thought",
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
    ...extra,
  };
}

const path = (log: ReturnType<typeof recordingContext>["log"]) =>
  log.flatMap((entry) => (entry.kind === "call" ? [entry.name] : []));

describe("the tail outline", () => {
  it("strokes the two open sides from the inset base, shifted to the layer's centre", () => {
    const recording = recordingContext();
    const layer = bubble({ bubbleTail: triangle, outlineWidth: 6, outlineColor: "#00ff00" });
    drawBubbleTailOutline(recording.context, layer);
    expect(path(recording.log)).toEqual(["beginPath", "moveTo", "quadraticCurveTo", "quadraticCurveTo", "stroke"]);
    const inset = insetTailBase(triangle, 6);
    const [start] = recording.calls("moveTo");
    expect(start[0]).toBeCloseTo(inset.baseStart.x - 150);
    expect(start[1]).toBeCloseTo(inset.baseStart.y - 100);
    // The bent side keeps its bend from the moved base: its control moves by half the inset.
    const [near, far] = recording.calls("quadraticCurveTo");
    expect(near[0]).toBeCloseTo(120 - 150 + (inset.baseStart.x - 100) / 2);
    expect(near.slice(2)).toEqual([50, 200]);
    expect(far[2]).toBeCloseTo(inset.baseEnd.x - 150);
    const style = ["lineJoin", "lineCap", "strokeStyle", "lineWidth"].map(
      (name) => recording.stateAt("stroke", name)[0],
    );
    expect(style).toEqual(["round", "butt", "#00ff00", 6]);
  });

  it("draws nothing without a tail or without an outline, and defaults to white", () => {
    for (const layer of [
      bubble({ outlineWidth: 4 }),
      bubble({ bubbleTail: triangle }),
      bubble({ bubbleTail: triangle, outlineWidth: 0 }),
    ]) {
      const recording = recordingContext();
      drawBubbleTailOutline(recording.context, layer);
      expect(recording.log).toEqual([]);
    }
    const recording = recordingContext();
    drawBubbleTailOutline(recording.context, bubble({ bubbleTail: triangle, outlineWidth: 2 }), 0);
    expect(recording.context.strokeStyle).toBe("#ffffff");
    expect(recording.calls("moveTo")[0]).toEqual([-50, 50]);
  });

  it("of a thought tail is closed ellipses only, with nothing joining them", () => {
    const recording = recordingContext();
    const layer = bubble({ bubbleTail: thought, outlineWidth: 3, crop: { x: 100, y: 100, width: 100, height: 100 } });
    drawBubbleTailOutline(recording.context, layer);
    const ellipses = thoughtEllipses(thought);
    expect(ellipses.length).toBeGreaterThan(2);
    expect(path(recording.log)).toEqual(["beginPath", ...ellipses.flatMap(() => ["moveTo", "ellipse"]), "stroke"]);
    recording.calls("ellipse").forEach(([cx, cy, rx, ry, rotation, from, to], k) => {
      // Shifted by the crop's centre (150, 150); every sub-path starts on its own ellipse.
      expect(cx).toBeCloseTo(ellipses[k].cx - 150);
      expect(cy).toBeCloseTo(ellipses[k].cy - 150);
      expect([rx, ry, from, to]).toEqual([ellipses[k].rx, ellipses[k].ry, 0, 2 * Math.PI]);
      const [mx, my] = recording.calls("moveTo")[k] as number[];
      expect(mx).toBeCloseTo((cx as number) + ellipses[k].rx * Math.cos(rotation as number));
      expect(my).toBeCloseTo((cy as number) + ellipses[k].rx * Math.sin(rotation as number));
    });
  });
});

describe("the tail fill", () => {
  it("closes the tail from its own base in the bubble's colour", () => {
    const recording = recordingContext();
    drawBubbleTailFill(recording.context, bubble({ bubbleTail: triangle, outlineWidth: 8, color: "#abcdef" }));
    expect(path(recording.log)).toEqual([
      "beginPath",
      "moveTo",
      "quadraticCurveTo",
      "quadraticCurveTo",
      "closePath",
      "fill",
    ]);
    expect(recording.calls("moveTo")[0]).toEqual([-50, 50]);
    expect(recording.context.fillStyle).toBe("#abcdef");
  });

  it("defaults to the bubble's default fill and draws nothing without a tail", () => {
    const recording = recordingContext();
    drawBubbleTailFill(recording.context, bubble({ bubbleTail: thought }));
    expect(recording.context.fillStyle).toBe("#161616");
    const none = recordingContext();
    drawBubbleTailFill(none.context, bubble());
    expect(none.log).toEqual([]);
  });
});
