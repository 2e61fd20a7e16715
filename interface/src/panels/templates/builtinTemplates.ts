// The built-in templates: the table the layout tool lists, and each one looked up by id.

import type { PaperOrientation, PrintPreset } from "../../document/paper";
import { BUILTIN_TEMPLATES } from "./builtin-templates.data";
import type { BuiltinTemplate } from "./templateTypes";

export interface PanelTemplateEntry {
  id: string;
  name?: string;
  nameKey?: string;
  url?: string;
  orientation?: PaperOrientation;
  panelCount: number;
  printPreset?: PrintPreset;
}

/** The built-in templates as the layout tool lists them, in table order. */
export const PANEL_TEMPLATES: readonly PanelTemplateEntry[] = BUILTIN_TEMPLATES.map((entry) => ({
  id: entry.id,
  ...(entry.nameKey !== undefined ? { nameKey: entry.nameKey } : { name: entry.name }),
  ...(entry.url !== undefined ? { url: entry.url } : {}),
  ...(entry.orientation !== undefined ? { orientation: entry.orientation } : {}),
  panelCount: entry.panels.length,
  ...(entry.printPreset !== undefined ? { printPreset: entry.printPreset } : {}),
}));

const BUILTIN_BY_ID = new Map(BUILTIN_TEMPLATES.map((entry) => [entry.id, entry]));

export function builtinTemplateById(id: string): BuiltinTemplate | undefined {
  return BUILTIN_BY_ID.get(id);
}
