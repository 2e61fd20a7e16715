import { describe, expect, it } from "vitest";
import type { PageTemplate, Panel } from "../document/schema";
import { defaultPageTemplate, gutterPx } from "./templates/templates";
import { polygonBounds } from "../document/polygons";
import { splitTemplatePanel } from "./panelSplit";
import { splitPolygon } from "./splitting";

const B5 = { width: 1066, height: 1491 };
const GUTTER_5MM = gutterPx("B5", B5, 5);

const rounded = (points: [number, number][]) => points.map(([x, y]) => [Number(x.toFixed(4)), Number(y.toFixed(4))]);

function fullB5(): PageTemplate {
  return defaultPageTemplate("B5").template;
}

function splitOrFail(template: PageTemplate, panelId: string, direction: "vertical" | "horizontal"): PageTemplate {
  const outcome = splitTemplatePanel(template, panelId, direction, GUTTER_5MM);
  if (!outcome.ok) throw new Error(`split failed: ${outcome.status}`);
  return outcome.template;
}

describe("splitPolygon", () => {
  it("a horizontal cut through the full B5 page gives the two-tier layout, upper piece kept", () => {
    const full = fullB5().panels[0].points;
    const pieces = splitPolygon(full, [533, 745.5], [1, 0], GUTTER_5MM);
    expect(rounded(pieces!.kept)).toEqual([
      [0, 731.3245],
      [0, 0],
      [1066, 0],
      [1066, 731.3245],
    ]);
    expect(rounded(pieces!.created)).toEqual([
      [0, 759.6755],
      [1066, 759.6755],
      [1066, 1491],
      [0, 1491],
    ]);
  });

  it("a slanted cut leaves a band exactly one gutter wide across the line", () => {
    const pieces = splitPolygon(fullB5().panels[0].points, [533, 745.5], [1, 0.1], GUTTER_5MM)!;
    // Corners on the left side: the band's height there is the gutter over cos of the slant.
    const upperLeft = pieces.kept.find(([x, y]) => x === 0 && y > 0)!;
    const lowerLeft = pieces.created.find(([x, y]) => x === 0 && y < 1491)!;
    expect((lowerLeft[1] - upperLeft[1]) / Math.hypot(1, 0.1)).toBeCloseTo(GUTTER_5MM, 9);
  });

  it.each<[string, [number, number], [number, number], number]>([
    ["no direction", [533, 745.5], [0, 0], GUTTER_5MM],
    ["no gutter", [533, 745.5], [1, 0], 0],
    ["a cut leaving a piece under one gutter high", [533, 20], [1, 0], GUTTER_5MM],
    ["a cut missing the panel", [533, 2000], [1, 0], GUTTER_5MM],
  ])("gives nothing for %s", (_, through, direction, gutter) => {
    expect(splitPolygon(fullB5().panels[0].points, through, direction, gutter)).toBeNull();
  });

  it("a panel 40 pixels high cannot be split horizontally with a 5 mm gutter", () => {
    const strip: [number, number][] = [
      [0, 0],
      [500, 0],
      [500, 40],
      [0, 40],
    ];
    expect(splitPolygon(strip, [250, 20], [1, 0], 28.35)).toBeNull();
  });
});

describe("splitting a panel of the page", () => {
  it("splits full on B5 into the two-tier layout, then the top tier into right and left", () => {
    const twoTiers = splitOrFail(fullB5(), "panel-1", "horizontal");
    expect(twoTiers.panels.map((panel) => [panel.id, rounded(panel.points)])).toEqual([
      [
        "panel-1",
        [
          [0, 731.3245],
          [0, 0],
          [1066, 0],
          [1066, 731.3245],
        ],
      ],
      [
        "panel-2",
        [
          [0, 759.6755],
          [1066, 759.6755],
          [1066, 1491],
          [0, 1491],
        ],
      ],
    ]);
    expect(twoTiers.panels[1]).toMatchObject({ offsetX: 0, offsetY: 0, scale: 1, rotation: 0 });

    const three = splitOrFail(twoTiers, "panel-1", "vertical");
    expect(three.panels.map((panel) => panel.id)).toEqual(["panel-1", "panel-3", "panel-2"]);
    const right = polygonBounds(three.panels[0].points);
    const left = polygonBounds(three.panels[1].points);
    expect(right.x).toBeCloseTo(533 + 14.1755, 3);
    expect(left.x + left.width).toBeCloseTo(533 - 14.1755, 3);
  });

  it("refits the split panel's picture to cover its new box, unrotated, without stretch or crop", () => {
    const template = fullB5();
    const pictured: Panel = {
      ...template.panels[0],
      imageFile: "pages/page-1/panels/panel-1.png",
      imageWidth: 1000,
      imageHeight: 500,
      rotation: 30,
      scaleY: 2,
      crop: { x: 0, y: 0, width: 10, height: 10 },
    };
    const split = splitOrFail({ ...template, panels: [pictured] }, "panel-1", "horizontal");
    const kept = split.panels.find((panel) => panel.id === "panel-1")!;
    // The upper piece is 1066 by 731.3245: the height decides the scale.
    expect(kept.scale).toBeCloseTo(731.3245 / 500, 4);
    expect(kept.offsetX).toBeCloseTo((1066 - 1000 * kept.scale) / 2, 4);
    expect(kept.offsetY).toBeCloseTo(0, 4);
    expect(kept.rotation).toBe(0);
    expect(kept).not.toHaveProperty("scaleY");
    expect(kept).not.toHaveProperty("crop");
    expect(kept.imageFile).toBe(pictured.imageFile);
    expect(split.panels.find((panel) => panel.id === "panel-2")).not.toHaveProperty("imageFile");
  });

  it("reports the panel limit, a failed cut and an unknown panel", () => {
    const many: PageTemplate = {
      ...fullB5(),
      panels: Array.from({ length: 20 }, (_, i) => ({ ...fullB5().panels[0], id: `panel-${i + 1}` })),
    };
    expect(splitTemplatePanel(many, "panel-1", "horizontal", GUTTER_5MM)).toEqual({
      ok: false,
      status: "editor.status.panelLimitReached",
    });
    const strip: PageTemplate = {
      ...fullB5(),
      panels: [
        {
          ...fullB5().panels[0],
          points: [
            [0, 0],
            [500, 0],
            [500, 40],
            [0, 40],
          ],
        },
      ],
    };
    expect(splitTemplatePanel(strip, "panel-1", "horizontal", GUTTER_5MM)).toEqual({
      ok: false,
      status: "editor.status.panelSplitFailed",
    });
    expect(splitTemplatePanel(fullB5(), "panel-9", "horizontal", GUTTER_5MM)).toEqual({ ok: false, status: null });
  });
});
