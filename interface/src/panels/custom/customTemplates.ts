// The author's own page layouts ("My templates"), kept by the host in one file outside projects.
// This module holds their schema, the two host calls and turning a page's layout into a template.

import { z } from "zod";
import { callCommand } from "../../bridge/callCommand";
import { PRINT_PRESETS, type Size } from "../../document/paper";
import type { PageTemplate } from "../../document/schema";
import { sortByReadingOrder } from "../templates/readingOrder";
import type { PanelTemplate } from "../templates/templateTypes";

export const MAX_CUSTOM_TEMPLATES = 100;
export const MAX_TEMPLATE_NAME = 40;
const MAX_TEMPLATE_PANELS = 20;

// Made on first use, not while the page starts: the stored templates are checked only once the host
// has answered them.
export const CustomTemplatesSchema = z.lazy(() => {
  const finitePositive = z.number().finite().positive();
  const point = z.tuple([z.number().finite(), z.number().finite()]);
  const panel = z.object({
    id: z.string().min(1).max(64),
    points: z.array(point).min(3).max(64),
  });
  const template = z.object({
    id: z.string().min(1).max(64),
    name: z.string().min(1).max(MAX_TEMPLATE_NAME),
    width: finitePositive,
    height: finitePositive,
    panels: z.array(panel).min(1).max(MAX_TEMPLATE_PANELS),
    printPreset: z.enum(PRINT_PRESETS).optional(),
  });
  return z.object({
    templates: z.array(template).max(MAX_CUSTOM_TEMPLATES).default([]),
  });
});

export type CustomTemplate = z.output<typeof CustomTemplatesSchema>["templates"][number] & PanelTemplate;
export type CustomTemplates = { templates: CustomTemplate[] };

export const EMPTY_CUSTOM_TEMPLATES: CustomTemplates = { templates: [] };

export function newCustomTemplateId(): string {
  return `user-${crypto.randomUUID()}`;
}

/**
 * A name as stored: at most 40 UTF-16 units, cut between characters, so that a character beyond
 * U+FFFF is kept whole or left out, never halved into a lone surrogate the host would refuse.
 */
export function cutTemplateName(name: string, max: number = MAX_TEMPLATE_NAME): string {
  let cut = "";
  for (const character of name) {
    if (cut.length + character.length > max) break;
    cut += character;
  }
  return cut;
}

/** The host's list, checked; a failed call or an answer outside the schema rejects. */
export async function fetchCustomTemplates(): Promise<CustomTemplates> {
  return CustomTemplatesSchema.parse(await callCommand<unknown>("read_custom_templates")) as CustomTemplates;
}

/** Writes the whole list; a record outside the schema is refused before the host is asked. */
export async function storeCustomTemplates(record: CustomTemplates): Promise<void> {
  const templates = CustomTemplatesSchema.parse(record);
  await callCommand("write_custom_templates", { templates });
}

/**
 * The page's layout as a template: its canvas as the template's space, its panels in reading order
 * numbered anew, their points only, and its paper when it has one.
 */
export function customTemplateFromPage(name: string, page: { canvas: Size; template: PageTemplate }): CustomTemplate {
  const ordered = sortByReadingOrder(page.template.panels, (panel) => panel.points);
  return {
    id: newCustomTemplateId(),
    name,
    width: page.canvas.width,
    height: page.canvas.height,
    panels: ordered.map((panel, index) => ({
      id: `panel-${index + 1}`,
      points: panel.points.map(([x, y]) => [x, y] as [number, number]),
    })),
    ...(page.template.printPreset ? { printPreset: page.template.printPreset } : {}),
  };
}
