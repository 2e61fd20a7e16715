// Laying a page out from a template: the pure part of applying one. The page's canvas follows the
// paper (or the template's own size), the panels are stretched to it axis by axis, and panels
// that keep their id keep their picture, fitted again.

import {
  canvasSizeFromPoints,
  isPrintPreset,
  pageCanvasSize,
  presetWithOrientation,
  type PrintPreset,
  type Size,
} from "../document/paper";
import type { Page, PageTemplate, Panel } from "../document/schema";
import type { RegistryTemplate } from "../packs";
import { DEFAULT_IMAGE_TRANSFORM, copyTemplatePanels, loadBuiltinTemplates } from "./templates/templates";
import type { PanelTemplate, TemplatePanel } from "./templates/templateTypes";
import { coverFit, hasPanelImage } from "../document/panelPictureFit";
import { polygonBounds } from "../document/polygons";

/** What applying needs of a template: its own coordinate space and its panels. */
export interface TemplateGeometry {
  width: number;
  height: number;
  panels: readonly TemplatePanel[];
}

/** A pack template in the common template shape; a paper the editor does not know is dropped. */
export function packTemplateAsTemplate(template: RegistryTemplate): PanelTemplate {
  return {
    id: template.key,
    name: template.name,
    width: template.width,
    height: template.height,
    panels: copyTemplatePanels(template.panels),
    ...(isPrintPreset(template.printPreset) ? { printPreset: template.printPreset } : {}),
  };
}

/** The paper of a built-in looked up by id: the chosen one, turned the way the entry is. */
export async function builtinTemplatePaper(
  templateId: string,
  chosen: PrintPreset | undefined,
): Promise<PrintPreset | undefined> {
  const entry = (await loadBuiltinTemplates()).builtinTemplateById(templateId);
  if (!entry?.printPreset) return undefined;
  return presetWithOrientation(chosen ?? entry.printPreset, entry.orientation ?? "portrait");
}

/** The page canvas of a paper, or of a template without one: its size taken as points. */
export function templateCanvas(paper: PrintPreset | undefined, geometry: Size): Size {
  return paper ? pageCanvasSize(paper) : canvasSizeFromPoints({ width: geometry.width, height: geometry.height });
}

export function scalePanels(panels: readonly TemplatePanel[], from: Size, to: Size): TemplatePanel[] {
  const sx = to.width / from.width;
  const sy = to.height / from.height;
  return panels.map((panel) => ({
    id: panel.id,
    points: panel.points.map(([x, y]) => [x * sx, y * sy] as [number, number]),
  }));
}

/**
 * The new panels with the pictures of the current layout's panels of the same id, cover-fitted
 * into their new box and unrotated; every other panel starts empty.
 */
export function carryPanelImages(current: PageTemplate | undefined, panels: readonly TemplatePanel[]): Panel[] {
  const previous = new Map((current?.panels ?? []).map((panel) => [panel.id, panel]));
  return panels.map(({ id, points }) => {
    const old = previous.get(id);
    if (!old || !hasPanelImage(old)) return { id, points, ...DEFAULT_IMAGE_TRANSFORM };
    const fit = coverFit(polygonBounds(points), { width: old.imageWidth, height: old.imageHeight });
    return {
      id,
      points,
      imageFile: old.imageFile,
      imageWidth: old.imageWidth,
      imageHeight: old.imageHeight,
      ...fit,
      rotation: 0,
    };
  });
}

export interface TemplateLayout {
  canvas: Size;
  template: PageTemplate;
  /** Panels of the old layout whose ids are gone: their pictures leave the asset store. */
  droppedPanelIds: string[];
}

export function templateLayout(
  page: Page,
  templateId: string,
  geometry: TemplateGeometry,
  paper: PrintPreset | undefined,
): TemplateLayout {
  const canvas = templateCanvas(paper, geometry);
  const panels = carryPanelImages(page.template, scalePanels(geometry.panels, geometry, canvas));
  const kept = new Set(panels.map((panel) => panel.id));
  return {
    canvas,
    template: { id: templateId, panels, ...(paper ? { printPreset: paper } : {}) },
    droppedPanelIds: (page.template?.panels ?? []).filter((panel) => !kept.has(panel.id)).map((panel) => panel.id),
  };
}

/** The page laid out anew: no background picture, the new canvas and template, layers untouched. */
export function pageWithLayout(page: Page, layout: TemplateLayout): Page {
  const { backgroundFile: _file, backgroundTransform: _transform, ...rest } = page;
  return { ...rest, canvas: layout.canvas, template: layout.template };
}
