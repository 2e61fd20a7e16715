// Splitting a panel of a page's template: the pure part of the split command.

import { MAX_PANELS, type PageTemplate, type Panel } from "../document/schema";
import { sortByReadingOrder } from "./templates/readingOrder";
import { DEFAULT_IMAGE_TRANSFORM } from "./templates/templates";
import { coverFit, hasPanelImage } from "../document/panelPictureFit";
import { nextPanelId, polygonBounds } from "../document/polygons";
import { centralCut, splitPolygon, type SplitDirection } from "./splitting";

export type PanelSplitOutcome =
  | { ok: true; template: PageTemplate; createdId: string }
  | { ok: false; status: "editor.status.panelLimitReached" | "editor.status.panelSplitFailed" }
  | { ok: false; status: null };

/**
 * The template after splitting one of its panels through its middle. The split panel keeps its id
 * (and its picture, cover-fitted again), the new one takes the next free id, and the list follows
 * the reading order afterwards.
 */
export function splitTemplatePanel(
  template: PageTemplate,
  panelId: string,
  direction: SplitDirection,
  gutter: number,
): PanelSplitOutcome {
  const panel = template.panels.find((candidate) => candidate.id === panelId);
  if (!panel) return { ok: false, status: null };
  if (template.panels.length >= MAX_PANELS) return { ok: false, status: "editor.status.panelLimitReached" };

  const cut = centralCut(panel.points, direction);
  const pieces = splitPolygon(panel.points, cut.through, cut.direction, gutter);
  if (!pieces) return { ok: false, status: "editor.status.panelSplitFailed" };

  const changed = withPoints(panel, pieces.kept);
  const created: Panel = { id: nextPanelId(template.panels), points: pieces.created, ...DEFAULT_IMAGE_TRANSFORM };
  const others = template.panels.filter((candidate) => candidate !== panel);
  const panels = sortByReadingOrder([...others, changed, created], (entry) => entry.points);
  return { ok: true, template: { ...template, panels }, createdId: created.id };
}

/** The panel with a new shape; a picture in it is fitted to cover the new shape, unrotated. */
export function withPoints(panel: Panel, points: [number, number][]): Panel {
  if (!hasPanelImage(panel)) return { ...panel, points };
  const { scaleY: _scaleY, crop: _crop, ...rest } = panel;
  const fit = coverFit(polygonBounds(points), { width: panel.imageWidth, height: panel.imageHeight });
  return { ...rest, points, rotation: 0, ...fit };
}
