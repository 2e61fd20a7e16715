// The common shape of built-in, pack and custom panel templates.

import type { PaperOrientation, PrintPreset } from "../../document/paper";

export interface TemplatePanel {
  id: string;
  /** The polygon in the template's own coordinate space. */
  points: [number, number][];
}

export interface PanelTemplate {
  /** A built-in id, a pack template key (pack id, "/", template id) or a custom "user-" id. */
  id: string;
  name: string;
  width: number;
  height: number;
  panels: TemplatePanel[];
  /** The paper the template was made for; absent when it has none. */
  printPreset?: PrintPreset;
}

export interface BuiltinTemplate extends PanelTemplate {
  /** A translation key shown instead of the name. */
  nameKey?: string;
  url?: string;
  orientation?: PaperOrientation;
}
