import { describe, expect, it } from "vitest";
import { printRects } from "../../document/paper";
import {
  defaultPageTemplate,
  frameLineEdges,
  frameLineWidth,
  gutterPx,
  loadTemplate,
  pxPerMm,
  templatePaper,
  tracePolygon,
} from "./templates";
import { PANEL_TEMPLATES, builtinTemplateById } from "./builtinTemplates";

const B5 = { width: 1066, height: 1491 };

describe("page measures", () => {
  it.each<[string, number, number]>([
    ["pixels per millimetre on B5", pxPerMm("B5", B5), 5.6702],
    ["pixels per millimetre without paper", pxPerMm(undefined, B5), 5.6693],
    ["a 5 mm gutter on B5", gutterPx("B5", B5), 28.351],
    ["a 3 mm gutter on B5", gutterPx("B5", B5, 3), 17.011],
    ["a 5 mm gutter without paper", gutterPx(undefined, { width: 600, height: 800 }), 28.3465],
    ["the frame line on B5", frameLineWidth("B5", 1066), 3.969],
  ])("%s", (_, value, expected) => {
    expect(value).toBeCloseTo(expected, 3);
  });

  it("the default layout covers the paper's canvas, landscape papers included", () => {
    expect(defaultPageTemplate("A4").template.panels[0].points).toEqual([
      [0, 0],
      [1225, 0],
      [1225, 1718],
      [0, 1718],
    ]);
    expect(defaultPageTemplate("A4").template.printPreset).toBe("A4");
    expect(defaultPageTemplate("B5-L").canvas).toEqual({ width: 1491, height: 1066 });
  });
});

describe("frameLineEdges", () => {
  it("leaves out the edges along the canvas border", () => {
    const [top] = builtinTemplateById("2koma-01")!.panels;
    expect(frameLineEdges(top.points, B5)).toEqual([
      [
        [1066, 731.3245],
        [0, 731.3245],
      ],
    ]);
  });

  it("with the base frame skipped, only the edges at the gutter remain", () => {
    const [upper, lower] = builtinTemplateById("2koma-03")!.panels;
    const skipRect = printRects("B5", B5).frame;
    expect(frameLineEdges(upper.points, B5, { skipRect })).toEqual([
      [
        [958.266, 731.3245],
        [107.734, 731.3245],
      ],
    ]);
    expect(frameLineEdges(lower.points, B5, { skipRect })).toEqual([
      [
        [107.734, 759.6755],
        [958.266, 759.6755],
      ],
    ]);
    // Without it, the raster output's view, the frame edges are drawn too.
    expect(frameLineEdges(upper.points, B5)).toHaveLength(4);
  });

  it("a slanted edge ending on the border is drawn", () => {
    const slanted: [number, number][] = [
      [0, 700],
      [0, 0],
      [1066, 0],
      [1066, 650],
    ];
    expect(frameLineEdges(slanted, B5)).toEqual([
      [
        [1066, 650],
        [0, 700],
      ],
    ]);
  });
});

describe("loading and papers", () => {
  it("loads a built-in as copies, without frame artwork", async () => {
    const loaded = await loadTemplate("2koma-03");
    expect(loaded).toMatchObject({ width: 1066, height: 1491, frameSvg: "" });
    expect(loaded.panels).toEqual(builtinTemplateById("2koma-03")!.panels);
    loaded.panels[0].points[0][0] = -1;
    expect(builtinTemplateById("2koma-03")!.panels[0].points[0][0]).toBe(107.734);
  });

  it("refuses an unknown id", async () => {
    await expect(loadTemplate("9koma-01")).rejects.toThrow("unknown template: 9koma-01");
  });

  it.each<[string, { printPreset?: "B5" | "B5-L" }, "A4" | undefined, string | undefined]>([
    ["a template without paper has none", {}, "A4", undefined],
    ["the chosen paper", { printPreset: "B5" }, "A4", "A4"],
    ["the template's own paper when none is chosen", { printPreset: "B5" }, undefined, "B5"],
    ["the chosen paper turned like a landscape template", { printPreset: "B5-L" }, "A4", "A4-L"],
  ])("templatePaper: %s", (_, template, chosen, expected) => {
    expect(templatePaper(template, chosen)).toBe(expected);
  });

  it("lists the built-ins with their panel counts and names", () => {
    expect(PANEL_TEMPLATES).toHaveLength(71);
    expect(PANEL_TEMPLATES[0]).toEqual({ id: "full", name: "1コマ", panelCount: 1, printPreset: "B5" });
    expect(PANEL_TEMPLATES.find((entry) => entry.id === "5koma-06b")).toEqual({
      id: "5koma-06b",
      name: "5コマ_06b",
      panelCount: 5,
      printPreset: "B5",
    });
  });
});

it("tracePolygon draws one closed path through the points", () => {
  const calls: string[] = [];
  const context = {
    beginPath: () => calls.push("begin"),
    moveTo: (x: number, y: number) => calls.push(`move ${x},${y}`),
    lineTo: (x: number, y: number) => calls.push(`line ${x},${y}`),
    closePath: () => calls.push("close"),
  } as unknown as CanvasRenderingContext2D;
  tracePolygon(context, [
    [0, 0],
    [10, 0],
    [10, 5],
  ]);
  expect(calls).toEqual(["begin", "move 0,0", "line 10,0", "line 10,5", "close"]);
});
