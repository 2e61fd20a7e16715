// What the layout tool offers: cards of the built-in, pack and custom templates, the panel-count
// filter, and the papers of other pages that a choice would mix with.

import { basePaper, type PortraitPaper, type PrintPreset } from "../../document/paper";
import type { RegistryTemplate } from "../../packs";
import { copyTemplatePanels } from "../templates/templates";
import { PANEL_TEMPLATES, builtinTemplateById } from "../templates/builtinTemplates";
import type { PanelTemplate } from "../templates/templateTypes";

export const PANEL_COUNT_FILTERS = ["1", "2", "3", "4", "5+"] as const;
export type PanelCountFilter = (typeof PANEL_COUNT_FILTERS)[number] | "";

/** The empty filter matches every count, "5+" five or more, the others their own number. */
export function matchesPanelCount(count: number, filter: PanelCountFilter): boolean {
  if (filter === "") return true;
  if (filter === "5+") return count >= 5;
  return count === Number(filter);
}

/** The shape a thumbnail draws: the template's own space and its panels. */
export type TemplateShape = Pick<PanelTemplate, "id" | "name" | "width" | "height" | "panels">;

export interface TemplateCard {
  id: string;
  name: string;
  shape: TemplateShape;
}

/** The built-ins in table order, named by their translation key when they have one. */
export function standardCards(translate: (key: string) => string): TemplateCard[] {
  return PANEL_TEMPLATES.map((entry) => {
    const shape = builtinTemplateById(entry.id)!;
    return { id: entry.id, name: entry.nameKey ? translate(entry.nameKey) : (entry.name ?? entry.id), shape };
  });
}

export function packTemplateShape(template: RegistryTemplate): TemplateShape {
  return {
    id: template.key,
    name: template.name,
    width: template.width,
    height: template.height,
    panels: copyTemplatePanels(template.panels),
  };
}

export function packCards(templates: readonly RegistryTemplate[]): TemplateCard[] {
  return templates.map((template) => ({ id: template.key, name: template.name, shape: packTemplateShape(template) }));
}

export function customCards(templates: readonly PanelTemplate[]): TemplateCard[] {
  return templates.map((template) => ({ id: template.id, name: template.name, shape: template }));
}

export function filterCards(cards: readonly TemplateCard[], filter: PanelCountFilter): TemplateCard[] {
  return cards.filter((card) => matchesPanelCount(card.shape.panels.length, filter));
}

/** The base papers of other pages that differ from the selected one, each once, in page order. */
export function mixedPapers(usedPapers: readonly PrintPreset[], selected: PortraitPaper): PortraitPaper[] {
  const seen: PortraitPaper[] = [];
  for (const paper of usedPapers) {
    const base = basePaper(paper);
    if (base !== selected && !seen.includes(base)) seen.push(base);
  }
  return seen;
}
