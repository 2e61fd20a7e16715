// @vitest-environment node
// The built-in set as shipped: the committed table is what the generator writes, and every entry
// keeps the rules of the set.

import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { createProject } from "../../document/project";
import { parseProject } from "../../document/schema";
import { isSimplePolygon, pointInPolygon, segmentsIntersect, signedArea } from "../../document/polygons";
import { panelGaps } from "../../../tools/builtin-templates/gaps";
import { generateBuiltinTemplatesSource } from "../../../tools/builtin-templates/index";
import { GIVEN_TEMPLATES } from "../../../tools/builtin-templates/layouts";
import { BUILTIN_TEMPLATES } from "./builtin-templates.data";
import { sortByReadingOrder } from "./readingOrder";
import { DEFAULT_IMAGE_TRANSFORM } from "./templates";
import { builtinTemplateById } from "./builtinTemplates";
import type { BuiltinTemplate } from "./templateTypes";

const ids = (count: number, suffixes: string[]) => suffixes.map((suffix) => `${count}koma-${suffix}`);
const range = (from: number, to: number) =>
  Array.from({ length: to - from + 1 }, (_, i) => String(from + i).padStart(2, "0"));

const EXPECTED_IDS = [
  "full",
  ...ids(2, [...range(1, 16), ...range(18, 24)]),
  ...ids(3, [...range(1, 8), "10", ...range(12, 17)]),
  ...ids(4, range(1, 13)),
  ...ids(5, [...range(1, 6), "06b", ...range(7, 10)]),
  ...ids(6, range(1, 5)),
  "7koma-01",
  "8koma-01",
  "8koma-02",
];

const panelCountOf = (id: string) => (id === "full" ? 1 : Number(id[0]));
const B5_PX_PER_MM = 1066 / 188;

/** 3 mm, 5 mm or a band wider than 5 mm: the nearest of the set's gutter kinds. */
function gutterKind(width: number): "3mm" | "5mm" | "wider" {
  const mm = width / B5_PX_PER_MM;
  if (mm < 4) return "3mm";
  return mm <= 5.5 ? "5mm" : "wider";
}

describe("built-in templates", () => {
  it("the committed table is what the generator writes", () => {
    const committed = readFileSync(fileURLToPath(new URL("./builtin-templates.data.ts", import.meta.url)), "utf8");
    expect(generateBuiltinTemplatesSource()).toBe(committed);
  });

  it("lists the 71 ids in table order, each with its panel count", () => {
    expect(BUILTIN_TEMPLATES.map((entry) => entry.id)).toEqual(EXPECTED_IDS);
    for (const entry of BUILTIN_TEMPLATES) expect(entry.panels, entry.id).toHaveLength(panelCountOf(entry.id));
  });

  it("keeps the shipped layouts exactly as given", () => {
    for (const given of GIVEN_TEMPLATES) expect(builtinTemplateById(given.id)?.panels).toEqual(given.panels);
    expect(GIVEN_TEMPLATES.map((given) => given.id)).toEqual(["full", "2koma-01", "2koma-03", "2koma-06", "4koma-04"]);
  });

  it.each(BUILTIN_TEMPLATES.map((entry) => [entry.id, entry] as [string, BuiltinTemplate]))(
    "%s is a valid B5 page layout of separate quadrilaterals numbered in stored order",
    (id, entry) => {
      expect(entry).toMatchObject({ width: 1066, height: 1491, printPreset: "B5" });
      expect(entry.name).toBe(id === "full" ? "1コマ" : `${id[0]}コマ_${id.slice(id.indexOf("-") + 1)}`);
      expect(entry).not.toHaveProperty("nameKey");
      expect(entry.panels.map((panel) => panel.id)).toEqual(entry.panels.map((_, index) => `panel-${index + 1}`));
      for (const panel of entry.panels) {
        expect(panel.points, panel.id).toHaveLength(4);
        expect(isSimplePolygon(panel.points)).toBe(true);
        expect(signedArea(panel.points)).toBeGreaterThan(0);
        for (const [x, y] of panel.points) {
          expect(x).toBeGreaterThanOrEqual(0);
          expect(x).toBeLessThanOrEqual(1066);
          expect(y).toBeGreaterThanOrEqual(0);
          expect(y).toBeLessThanOrEqual(1491);
        }
      }
      for (const panel of entry.panels) {
        for (const other of entry.panels) {
          if (other === panel) continue;
          expect(
            panel.points.some((point) => pointInPolygon(point, other.points)),
            `${panel.id} in ${other.id}`,
          ).toBe(false);
          for (let i = 0; i < 4; i++) {
            for (let j = 0; j < 4; j++) {
              const crosses = segmentsIntersect(
                panel.points[i],
                panel.points[(i + 1) % 4],
                other.points[j],
                other.points[(j + 1) % 4],
              );
              expect(crosses, `${panel.id} crosses ${other.id}`).toBe(false);
            }
          }
        }
      }

      const project = structuredClone(createProject());
      project.pages[0].template = {
        id,
        panels: entry.panels.map((panel) => ({ ...panel, ...DEFAULT_IMAGE_TRANSFORM })),
        printPreset: "B5",
      };
      expect(() => parseProject(project)).not.toThrow();
    },
  );

  it("stores every layout in reading order but 4koma-04", () => {
    const outOfOrder = BUILTIN_TEMPLATES.filter((entry) => {
      const sorted = sortByReadingOrder(entry.panels, (panel) => panel.points);
      return sorted.some((panel, index) => panel !== entry.panels[index]);
    });
    expect(outOfOrder.map((entry) => entry.id)).toEqual(["4koma-04"]);
  });

  it("40 of the 70 multi-panel layouts use 5 mm gutters only; the others mix in 3 mm gutters or wider bands", () => {
    const multiPanel = BUILTIN_TEMPLATES.filter((entry) => entry.panels.length > 1);
    expect(multiPanel).toHaveLength(70);
    const kinds = new Map(
      multiPanel.map((entry) => [entry.id, new Set(panelGaps(entry.panels).map((gap) => gutterKind(gap.width)))]),
    );
    // Every panel faces at least one other across a gutter.
    for (const entry of multiPanel) {
      const touched = new Set(panelGaps(entry.panels).flatMap((gap) => gap.between));
      expect(touched.size, entry.id).toBe(entry.panels.length);
    }
    const fiveOnly = [...kinds].filter(([, found]) => found.size === 1 && found.has("5mm"));
    expect(fiveOnly).toHaveLength(40);
    for (const [id, found] of kinds) {
      if (!fiveOnly.some(([five]) => five === id)) expect(found.has("3mm") || found.has("wider"), id).toBe(true);
    }
  });
});
