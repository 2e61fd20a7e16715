// Page templates: the panel layouts of a page, the built-in set, gutters and frame lines.

import {
  bleedSizeMm,
  isLandscapePreset,
  presetWithOrientation,
  type PrintPreset,
  type Rect,
  type Size,
} from "../../document/paper";
import type { Polygon, Vec } from "../../document/polygons";
import type { PanelTemplate, TemplatePanel } from "./templateTypes";

export type { BuiltinTemplate, PanelTemplate, TemplatePanel } from "./templateTypes";
export { sortByReadingOrder } from "./readingOrder";
export { DEFAULT_IMAGE_TRANSFORM, defaultPageTemplate } from "../../document/defaultPageTemplate";

/** The fill of a panel slot without a picture. */
export const PANEL_FILL = "#dcdddd";
export const FRAME_LINE_COLOR = "#231815";
const FRAME_LINE_MM = 0.7;

export const GUTTER_CHOICES = [3, 5] as const;
export type GutterMm = (typeof GUTTER_CHOICES)[number];
export const DEFAULT_GUTTER_MM: GutterMm = 5;

/** Pixels per millimetre of a page without paper: 144 pixels per inch. */
const PAPERLESS_PX_PER_MM = (2 * 72) / 25.4;

export function copyTemplatePanels(panels: readonly TemplatePanel[]): TemplatePanel[] {
  return panels.map((panel) => ({ id: panel.id, points: panel.points.map(([x, y]) => [x, y] as [number, number]) }));
}

export interface LoadedTemplate {
  width: number;
  height: number;
  panels: TemplatePanel[];
  /** Frame artwork drawn over the panels; no template carries any, so it is always empty. */
  frameSvg: string;
}

/** The built-in templates' table, in a chunk of its own: the first screen shows none of them. */
export const loadBuiltinTemplates = () => import("./builtinTemplates");

export async function loadTemplate(id: string): Promise<LoadedTemplate> {
  const entry = (await loadBuiltinTemplates()).builtinTemplateById(id);
  if (!entry) throw new Error(`unknown template: ${id}`);
  return { width: entry.width, height: entry.height, panels: copyTemplatePanels(entry.panels), frameSvg: "" };
}

/** The paper a template is applied on: the chosen one, turned the way the template was made. */
export function templatePaper(
  template: Pick<PanelTemplate, "printPreset">,
  chosen?: PrintPreset,
): PrintPreset | undefined {
  const own = template.printPreset;
  if (own === undefined) return undefined;
  return presetWithOrientation(chosen ?? own, isLandscapePreset(own) ? "landscape" : "portrait");
}

export function pxPerMm(paper: PrintPreset | undefined, canvas: Size): number {
  return paper === undefined ? PAPERLESS_PX_PER_MM : canvas.width / bleedSizeMm(paper).width;
}

export function gutterPx(paper: PrintPreset | undefined, canvas: Size, mm: number = DEFAULT_GUTTER_MM): number {
  return mm * pxPerMm(paper, canvas);
}

export function frameLineWidth(paper: PrintPreset, canvasWidth: number): number {
  return (FRAME_LINE_MM / bleedSizeMm(paper).width) * canvasWidth;
}

/**
 * The edges of a panel that get a frame line: all but those lying along one side of the canvas
 * (or of `skipRect`, where something else already draws that line).
 */
export function frameLineEdges(
  points: Polygon,
  canvas: Size,
  { epsilon = 0.5, skipRect }: { epsilon?: number; skipRect?: Rect } = {},
): [Vec, Vec][] {
  const alongSide = (a: Vec, b: Vec, rect: Rect) => {
    const near = (value: number, side: number) => Math.abs(value - side) <= epsilon;
    const right = rect.x + rect.width;
    const bottom = rect.y + rect.height;
    return (
      (near(a[0], rect.x) && near(b[0], rect.x)) ||
      (near(a[0], right) && near(b[0], right)) ||
      (near(a[1], rect.y) && near(b[1], rect.y)) ||
      (near(a[1], bottom) && near(b[1], bottom))
    );
  };
  const canvasRect = { x: 0, y: 0, width: canvas.width, height: canvas.height };
  const edges: [Vec, Vec][] = [];
  for (let i = 0; i < points.length; i++) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    if (alongSide(a, b, canvasRect) || (skipRect && alongSide(a, b, skipRect))) continue;
    edges.push([a, b]);
  }
  return edges;
}

/** The style-sheet clip of a panel polygon shown at `zoom`. */
export function polygonClipPath(points: readonly (readonly [number, number])[], zoom: number): string {
  return `polygon(${points.map(([x, y]) => `${x * zoom}px ${y * zoom}px`).join(", ")})`;
}

/** Begins a closed path along the polygon. */
export function tracePolygon(context: CanvasPath & { beginPath(): void }, points: Polygon): void {
  context.beginPath();
  points.forEach(([x, y], index) => (index === 0 ? context.moveTo(x, y) : context.lineTo(x, y)));
  context.closePath();
}
