import { describe, expect, it } from "vitest";
import { DEFAULT_IMAGE_TRANSFORM } from "../templates/templates";
import { builtinTemplateById } from "../templates/builtinTemplates";
import { CustomTemplatesSchema, cutTemplateName, customTemplateFromPage } from "./customTemplates";

describe("custom templates", () => {
  it("cut names at 40 UTF-16 units without halving a character beyond U+FFFF", () => {
    expect(cutTemplateName("あ".repeat(45))).toBe("あ".repeat(40));
    // 39 units, then an emoji of two: it would end at 41, so it is left out whole.
    expect(cutTemplateName(`${"a".repeat(39)}😀b`)).toBe("a".repeat(39));
    expect(cutTemplateName("😀".repeat(25))).toBe("😀".repeat(20));
  });

  it("take a page's panels in reading order, numbered anew, points only, with its paper", () => {
    const entry = builtinTemplateById("4koma-04")!;
    const panels = entry.panels.map((panel) => ({
      ...panel,
      ...DEFAULT_IMAGE_TRANSFORM,
      imageFile: "x.png",
      imageWidth: 1,
      imageHeight: 1,
    }));
    const template = customTemplateFromPage("Column", {
      canvas: { width: 1066, height: 1491 },
      template: { id: "4koma-04", panels, printPreset: "B5" },
    });
    expect(template.id).toMatch(/^user-[0-9a-f-]{36}$/);
    expect(template.panels.map((panel) => panel.id)).toEqual(["panel-1", "panel-2", "panel-3", "panel-4"]);
    // The stored panel-2 is the former panel-4; nothing of the pictures comes along.
    expect(template.panels[1].points).toEqual(entry.panels[3].points);
    expect(Object.keys(template.panels[1])).toEqual(["id", "points"]);
    expect(template).toMatchObject({ name: "Column", width: 1066, height: 1491, printPreset: "B5" });
    expect(
      customTemplateFromPage("Free", { canvas: { width: 800, height: 600 }, template: { id: "x", panels } }),
    ).not.toHaveProperty("printPreset");
  });

  it("refuse a paper the editor does not know", () => {
    const template = {
      id: "a",
      name: "n",
      width: 1,
      height: 1,
      panels: [
        {
          id: "p",
          points: [
            [0, 0],
            [1, 0],
            [1, 1],
          ],
        },
      ],
    };
    expect(CustomTemplatesSchema.safeParse({ templates: [template] }).success).toBe(true);
    expect(CustomTemplatesSchema.safeParse({ templates: [{ ...template, printPreset: "Letter" }] }).success).toBe(
      false,
    );
    expect(CustomTemplatesSchema.parse({}).templates).toEqual([]);
  });
});
