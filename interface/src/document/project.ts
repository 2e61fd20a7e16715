// Factories of documents and pages.

import { defaultPageTemplate } from "./defaultPageTemplate";
import {
  backgroundEntryPath,
  layerImageEntryPath,
  mosaicMaskEntryPath,
  mosaicNoriEntryPath,
  panelImageEntryPath,
} from "./entryPaths";
import { FIRST_PAGE_ID, newLayerId } from "./ids";
import type { PrintPreset } from "./paper";
import {
  PROJECT_FORMAT,
  PROJECT_VERSION,
  type GutterMm,
  type Layer,
  type Page,
  type ProjectDocument,
  type TextForm,
} from "./schema";

/** The paper and gutter of new projects, from the application settings. */
export interface ProjectDefaults {
  paper: PrintPreset;
  gutterMm: GutterMm;
}

/**
 * The font of new text on this platform, and the one that draws a text whose own font is not
 * installed (Debian's fonts-noto-cjk).
 */
export const DEFAULT_TEXT_FONT = "Noto Sans CJK JP";

export function defaultTextForm(): TextForm {
  return {
    text: "",
    font: DEFAULT_TEXT_FONT,
    size: 64,
    fill: "#ffffff",
    stroke: "#171717",
    strokeWidth: 6,
    orientation: "horizontal",
    align: "start",
    lineJoin: "round",
  };
}

export function createPage(id: string, paper: PrintPreset = "B5"): Page {
  const { canvas, template } = defaultPageTemplate(paper);
  return { id, canvas, template, layers: [] };
}

export function createProject(defaults?: ProjectDefaults): ProjectDocument {
  return {
    format: PROJECT_FORMAT,
    version: PROJECT_VERSION,
    requiredPacks: [],
    pages: [createPage(FIRST_PAGE_ID, defaults?.paper ?? "B5")],
    readingDirection: "rtl",
    editor: {
      zoom: 0.45,
      exportFormat: "png",
      ...(defaults ? { standardPaper: defaults.paper, standardGutterMm: defaults.gutterMm } : {}),
      form: defaultTextForm(),
      effectColor: "#161616",
      effectOutlineColor: "#ffffff",
      effectOutlineWidth: 3,
      activePageId: FIRST_PAGE_ID,
    },
  };
}

/**
 * A copy of a page for duplication: new page id, no lock, new layer ids, and every image path
 * moved to the new page. The caller copies the picture bytes, pairing layers by position.
 */
export function clonePage(page: Page, newPageId: string): Page {
  const { locked: _locked, ...rest } = page;
  const copy: Page = structuredClone(rest);
  copy.id = newPageId;
  copy.layers = copy.layers.map((layer): Layer => {
    const id = newLayerId();
    if (layer.type === "image" && layer.imageFile !== undefined) {
      return { ...layer, id, imageFile: layerImageEntryPath(newPageId, id) };
    }
    return { ...layer, id };
  });
  if (copy.template) {
    copy.template.panels = copy.template.panels.map((panel) =>
      panel.imageFile !== undefined ? { ...panel, imageFile: panelImageEntryPath(newPageId, panel.id) } : panel,
    );
  }
  if (copy.backgroundFile !== undefined) copy.backgroundFile = backgroundEntryPath(newPageId);
  if (copy.mosaic) {
    if (copy.mosaic.maskFile !== undefined) copy.mosaic.maskFile = mosaicMaskEntryPath(newPageId);
    if (copy.mosaic.noriFile !== undefined) copy.mosaic.noriFile = mosaicNoriEntryPath(newPageId);
  }
  return copy;
}
