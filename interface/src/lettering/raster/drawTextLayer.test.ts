import { describe, expect, it } from "vitest";
import type { TextLayer } from "../../document/schema";
import { drawTextLayer, gradientVector } from "./drawTextLayer";
import { recordingContext, type RecordedGradient } from "./recordingContext";

function textLayer(extra: Partial<TextLayer> = {}): TextLayer {
  return {
    id: "t",
    type: "text",
    name: "t",
    x: 0,
    y: 0,
    scale: 1,
    rotation: 0,
    text: "AB",
    font: "Yu Gothic",
    size: 64,
    fill: "#ffffff",
    stroke: "#171717",
    strokeWidth: 0,
    orientation: "horizontal",
    align: "start",
    lineJoin: "round",
    ...extra,
  };
}

const gradient = (angle: number) => ({ type: "linear" as const, from: "#ff0000", to: "#0000ff", angle });

function drawn(layer: TextLayer) {
  const recording = recordingContext();
  drawTextLayer(recording.context, layer);
  const gradients = recording.calls("createLinearGradient");
  return { ...recording, fills: recording.calls("fillText"), strokes: recording.calls("strokeText"), gradients };
}

const rounded = (values: unknown[]) => values.map((v) => (typeof v === "number" ? Math.round(v * 1000) / 1000 + 0 : v));

describe("drawTextLayer", () => {
  it("sets the font, baseline, join, miter limit and colours the stage uses", () => {
    const { context, fills } = drawn(textLayer({ lineJoin: "miter", fill: "#123456" }));
    expect(context.font).toBe('64px "Yu Gothic", "Noto Sans CJK JP"');
    expect(context.textBaseline).toBe("middle");
    expect(context.lineJoin).toBe("miter");
    expect(context.miterLimit).toBe(10);
    expect(context.strokeStyle).toBe("#171717");
    expect(context.fillStyle).toBe("#123456");
    expect(context.textAlign).toBe("left");
    expect(fills).toHaveLength(1);
  });

  it('places vertical "AB" and "CDE" at size 40 aligned to the end, the first line rightmost', () => {
    const { fills, gradients, context } = drawn(
      textLayer({ text: "AB\nCDE", size: 40, orientation: "vertical", align: "end", fillGradient: gradient(90) }),
    );
    expect(context.textAlign).toBe("center");
    expect(fills).toEqual([
      ["A", 21, 0],
      ["B", 21, 40],
      ["C", -21, -40],
      ["D", -21, 0],
      ["E", -21, 40],
    ]);
    // The box is 82 x 120: at 90 degrees the gradient spans its width.
    expect(rounded(gradients[0])).toEqual([-41, 0, 41, 0]);
  });

  it.each([
    ["start", [-30, -30, -30]],
    ["center", [-30, -10, -30]],
    ["end", [-30, 10, -30]],
  ] as const)("aligns vertical columns to the %s", (align, firstOfEach) => {
    const { fills } = drawn(textLayer({ text: "ABCD\nEF\r\nGHIJ", size: 20, orientation: "vertical", align }));
    const firsts = [fills[0], fills[4], fills[6]].map((call) => call[2]);
    expect(rounded(firsts)).toEqual(firstOfEach);
    expect(rounded(fills.map((call) => call[1]))).toEqual([21, 21, 21, 21, 0, 0, -21, -21, -21, -21]);
  });

  it("centres every character of vertical text in its own cell, Latin, digits and spaces too", () => {
    const { fills, strokes } = drawn(textLayer({ text: "了A 1", orientation: "vertical", strokeWidth: 2 }));
    expect(fills).toEqual([
      ["了", 0, -96],
      ["A", 0, -32],
      [" ", 0, 32],
      ["1", 0, 96],
    ]);
    expect(strokes).toEqual(fills);
  });

  it('counts "𠮷a" as two characters', () => {
    const { fills, gradients } = drawn(
      textLayer({ text: "𠮷a", size: 40, orientation: "vertical", fillGradient: gradient(0) }),
    );
    expect(fills).toEqual([
      ["𠮷", 0, -20],
      ["a", 0, 20],
    ]);
    // Height 2 x 40, not 3 x 40.
    expect(rounded(gradients[0])).toEqual([0, 40, 0, -40]);
  });

  it("breaks horizontal lines at CR LF, CR and LF, a line advance apart, aligned by their measured width", () => {
    // The recording context measures half the size per character.
    const { fills } = drawn(textLayer({ text: "AAAA\r\nBB\rC\nDDDD", size: 20, align: "center" }));
    expect(fills).toEqual([
      ["AAAA", -20, -31.5],
      ["BB", -10, -10.5],
      ["C", -5, 10.5],
      ["DDDD", -20, 31.5],
    ]);
    const right = drawn(textLayer({ text: "AAAA\nBB", size: 20, align: "end" })).fills;
    expect(right.map((call) => call[1])).toEqual([-20, 0]);
  });

  it("gives a one-line text narrower than its size a box as wide as the size for the gradient", () => {
    const { gradients, fills } = drawn(textLayer({ text: "A", size: 40, fillGradient: gradient(90) }));
    expect(fills).toEqual([["A", -10, 0]]);
    expect(rounded(gradients[0])).toEqual([-20, 0, 20, 0]);
    const paint = drawn(textLayer({ text: "A", size: 40, fillGradient: gradient(90) })).context
      .fillStyle as unknown as { record: RecordedGradient };
    expect(paint.record.stops).toEqual([
      [0, "#ff0000"],
      [1, "#0000ff"],
    ]);
  });

  it("strokes every piece at twice the width before filling any, and strokes nothing at width 0", () => {
    const { log, context } = drawn(textLayer({ text: "AB\nCD", strokeWidth: 5 }));
    const order = log.flatMap((entry) =>
      entry.kind === "call" && /^(stroke|fill)Text$/.test(entry.name) ? [`${entry.name}:${entry.args[0]}`] : [],
    );
    expect(order).toEqual(["strokeText:AB", "strokeText:CD", "fillText:AB", "fillText:CD"]);
    expect(context.lineWidth).toBe(10);
    const none = drawn(textLayer({ text: "AB\nCD", strokeWidth: 0 }));
    expect(none.strokes).toEqual([]);
    expect(none.log.some((entry) => entry.kind === "set" && entry.name === "lineWidth")).toBe(false);
  });
});

describe("gradientVector", () => {
  it.each([
    [0, [0, 60, 0, -60]],
    [90, [-41, 0, 41, 0]],
    [180, [0, -60, 0, 60]],
    [45, [-50.5, 50.5, 50.5, -50.5]],
  ])("runs a gradient at %i degrees over an 82 x 120 box", (angle, expected) => {
    expect(rounded(gradientVector({ width: 82, height: 120 }, angle))).toEqual(expected);
  });
});
