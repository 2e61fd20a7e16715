import { describe, expect, it } from "vitest";
import { createPage } from "../document/project";
import type { Page, Panel } from "../document/schema";
import type { RegistryTemplate } from "../packs/registry";
import { templatePaper } from "./templates/templates";
import { builtinTemplateById } from "./templates/builtinTemplates";
import { builtinTemplatePaper, packTemplateAsTemplate, pageWithLayout, templateLayout } from "./templateLayout";

function pictured(panel: Panel, name: string): Panel {
  return {
    ...panel,
    imageFile: `pages/page-1/panels/${name}.png`,
    imageWidth: 800,
    imageHeight: 600,
    rotation: 15,
    scaleY: 1.5,
  };
}

/** A B5 page laid out with 4koma-03 (a 2 by 2 grid), pictures in panel-1 and panel-3. */
function gridPage(): Page {
  const page = createPage("page-1", "B5");
  const grid = builtinTemplateById("4koma-03")!;
  const panels = grid.panels.map((panel): Panel => ({ ...panel, offsetX: 0, offsetY: 0, scale: 1, rotation: 0 }));
  return {
    ...page,
    backgroundFile: "pages/page-1/background.png",
    backgroundTransform: { offsetX: 0, offsetY: 0, scale: 1, rotation: 0 },
    layers: [
      {
        id: "l1",
        type: "image",
        name: "x",
        x: 1,
        y: 2,
        scale: 1,
        rotation: 0,
        width: 10,
        height: 10,
        imageFile: "pages/page-1/images/l1.png",
      },
    ],
    template: {
      id: "4koma-03",
      panels: [pictured(panels[0], "panel-1"), panels[1], pictured(panels[2], "panel-3"), panels[3]],
      printPreset: "B5",
    },
  };
}

describe("laying a page out from a template", () => {
  it("2koma-01 on A4 stretches each axis to the A4 canvas", async () => {
    const geometry = builtinTemplateById("2koma-01")!;
    const layout = templateLayout(
      createPage("page-1", "A4"),
      "2koma-01",
      geometry,
      await builtinTemplatePaper("2koma-01", "A4"),
    );
    expect(layout.canvas).toEqual({ width: 1225, height: 1718 });
    expect(layout.template.id).toBe("2koma-01");
    expect(layout.template.printPreset).toBe("A4");
    const [top, bottom] = layout.template.panels;
    expect(top.points.map(([x, y]) => [Number(x.toFixed(3)), Number(y.toFixed(3))])).toEqual([
      [0, 842.666],
      [0, 0],
      [1225, 0],
      [1225, 842.666],
    ]);
    expect(top.points[0][1]).toBeCloseTo((731.3245 * 1718) / 1491, 9);
    expect(bottom.points[1]).toEqual([1225, (759.6755 * 1718) / 1491]);
    expect(top).toMatchObject({ offsetX: 0, offsetY: 0, scale: 1, rotation: 0 });
  });

  it("keeps the pictures of panels whose id survives, cover-fitted, and lets the others go", () => {
    const page = gridPage();
    const layout = templateLayout(page, "2koma-03", builtinTemplateById("2koma-03")!, "B5");
    const [first, second] = layout.template.panels;
    // The upper panel of 2koma-03 is 850.532 by 609.4367: the width decides the scale.
    const scale = 850.532 / 800;
    expect(first).toEqual({
      id: "panel-1",
      points: first.points,
      imageFile: "pages/page-1/panels/panel-1.png",
      imageWidth: 800,
      imageHeight: 600,
      scale: expect.closeTo(scale, 6),
      offsetX: expect.closeTo(107.734, 6),
      offsetY: expect.closeTo(121.8878 + (609.4367 - 600 * scale) / 2, 4),
      rotation: 0,
    });
    expect(second).toEqual({ id: "panel-2", points: second.points, offsetX: 0, offsetY: 0, scale: 1, rotation: 0 });
    expect(layout.droppedPanelIds).toEqual(["panel-3", "panel-4"]);

    const laidOut = pageWithLayout(page, layout);
    expect(laidOut).not.toHaveProperty("backgroundFile");
    expect(laidOut).not.toHaveProperty("backgroundTransform");
    expect(laidOut.layers).toBe(page.layers);
    expect(laidOut.canvas).toEqual({ width: 1066, height: 1491 });
  });

  it("a pack template on a paper the editor does not know gets twice its size and no paper", () => {
    const pack: RegistryTemplate = {
      key: "comics/wide",
      packId: "comics",
      templateId: "wide",
      name: "Wide",
      width: 600,
      height: 800,
      panels: [
        {
          id: "a",
          points: [
            [0, 0],
            [600, 0],
            [600, 400],
          ],
        },
      ],
      printPreset: "Letter",
      sortOrder: 0,
    };
    const template = packTemplateAsTemplate(pack);
    expect(template).not.toHaveProperty("printPreset");
    const layout = templateLayout(createPage("page-1"), template.id, template, templatePaper(template, "A4"));
    expect(layout.canvas).toEqual({ width: 1200, height: 1600 });
    expect(layout.template).not.toHaveProperty("printPreset");
    expect(layout.template.panels[0].points).toEqual([
      [0, 0],
      [1200, 0],
      [1200, 800],
    ]);
    // The key is longer than a plain id may be; the page keeps it.
    expect(layout.template.id).toBe("comics/wide");
  });

  it("a landscape custom template on A4 lays the page out on A4 landscape", () => {
    const paper = templatePaper({ printPreset: "B5-L" }, "A4");
    const layout = templateLayout(
      createPage("page-1"),
      "user-1",
      {
        width: 1491,
        height: 1066,
        panels: [
          {
            id: "panel-1",
            points: [
              [0, 0],
              [1491, 0],
              [1491, 1066],
            ],
          },
        ],
      },
      paper,
    );
    expect(layout.canvas).toEqual({ width: 1718, height: 1225 });
    expect(layout.template.printPreset).toBe("A4-L");
  });

  it.each<[string, "A4" | undefined, string | undefined]>([
    ["2koma-01", "A4", "A4"],
    ["2koma-01", undefined, "B5"],
    ["9koma-99", "A4", undefined],
  ])("the paper of built-in %s chosen as %s is %s", async (id, chosen, expected) => {
    expect(await builtinTemplatePaper(id, chosen)).toBe(expected);
  });
});
