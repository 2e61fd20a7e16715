// The panel editor's shape commands on the active page: evening out the gutters, fitting a panel
// to the base frame or the bleed, nudging its sides, adding and removing vertices, deleting it.
// Each is one undo step and answers whether it changed the page.

import { printRects } from "../../document/paper";
import type { Page, PageTemplate } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import type { EditorStoreState } from "../../editor/store/editorStore";
import { DEFAULT_GUTTER_MM, gutterPx, pxPerMm } from "../templates/templates";
import { detectGutters, respaceGutterPairs } from "../editing/gutters";
import { deleteTemplatePanel } from "../editing/panelDeletion";
import { fitPanelToRect, insertMidpoint, nudgeSide, removeVertexAt, type Points, type Side } from "../editing/shapes";
import { isValidReshape } from "../../document/polygons";
import { withPoints } from "../panelSplit";

export const PANEL_EDIT_STATUS = {
  guttersEqualized: "editor.status.panelGuttersEqualized",
  gutterChanged: "editor.status.gutterChanged",
  fitFrame: "editor.status.panelFitFrame",
  fitBleed: "editor.status.panelFitBleed",
  fitNone: "editor.status.panelFitNone",
  nudgeNone: "editor.status.panelNudgeNone",
  vertexAdded: "editor.status.panelVertexAdded",
  vertexLimit: "editor.status.panelVertexLimit",
  vertexRemoved: "editor.status.panelVertexRemoved",
  vertexMin: "editor.status.panelVertexMin",
  vertexRefused: "editor.status.panelVertexRefused",
  deleted: "editor.status.panelDeleted",
} as const;

export type FitTarget = "frame" | "bleed";

const editsActivePage = (state: EditorStoreState) => state.page;

/** The project's gutter in canvas pixels on the active page; 0 without a template. */
export function projectGutterPx(state: EditorStoreState, mm?: number): number {
  const { page, project } = state;
  if (!page.template) return 0;
  return gutterPx(page.template.printPreset, page.canvas, mm ?? project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM);
}

function withPanelPoints(page: Page, shapes: ReadonlyMap<string, Points>): Page {
  const template = page.template;
  if (!template) return page;
  const panels = template.panels.map((panel) => {
    const points = shapes.get(panel.id);
    return points ? { ...panel, points } : panel;
  });
  return { ...page, template: { ...template, panels } };
}

function panelOf(template: PageTemplate | undefined, panelId: string) {
  return template?.panels.find((panel) => panel.id === panelId);
}

export interface EqualizeOptions {
  /** The width to even out to, in millimetres; the project's gutter when absent. */
  toMm?: number;
  /** The status of a change; "editor.status.panelGuttersEqualized" when absent. */
  status?: string;
}

export const equalizeGutters = defineCommand({
  name: "equalizeGutters",
  labelKey: "editor.panelEdit.equalizeGutters",
  history: "step",
  editsPage: (state, _options?: EqualizeOptions) => editsActivePage(state),
  enabled: (state, _options?: EqualizeOptions) => {
    const template = state.page.template;
    const width = projectGutterPx(state);
    return (
      template !== undefined && detectGutters(template.panels).some((gutter) => Math.abs(gutter.width - width) > 1e-6)
    );
  },
  run(store, options: EqualizeOptions = {}): boolean {
    const state = store.getState();
    const template = state.page.template;
    if (!template) return false;
    const shapes = respaceGutterPairs(template.panels, projectGutterPx(state, options.toMm), state.page.canvas);
    if (!shapes || shapes.size === 0) return false;
    if (!store.updatePage((page) => withPanelPoints(page, shapes))) return false;
    store.reportPageStatus(options.status ?? PANEL_EDIT_STATUS.guttersEqualized);
    return true;
  },
});

export const fitPanel = defineCommand({
  name: "fitPanel",
  labelKey: (_panelId: string, target: FitTarget) =>
    target === "frame" ? "editor.template.fitPanelFrame" : "editor.template.fitPanelBleed",
  history: "step",
  editsPage: (state, _panelId: string, _target: FitTarget) => editsActivePage(state),
  enabled: (state, _panelId: string, _target: FitTarget) => state.page.template?.printPreset !== undefined,
  run(store, panelId: string, target: FitTarget): boolean {
    const { page } = store.getState();
    const template = page.template;
    const panel = panelOf(template, panelId);
    if (!template?.printPreset || !panel) return false;
    const rect =
      target === "frame" ? printRects(template.printPreset, page.canvas).frame : { x: 0, y: 0, ...page.canvas };
    const others = template.panels.filter((other) => other !== panel).map((other) => other.points);
    const points = fitPanelToRect(panel.points, others, rect, page.canvas);
    if (!points) {
      store.reportPageStatus(PANEL_EDIT_STATUS.fitNone);
      return false;
    }
    const changed = store.updatePage((current) => {
      const panels = current.template!.panels.map((entry) =>
        entry.id === panelId ? withPoints(entry, points) : entry,
      );
      return { ...current, template: { ...current.template!, panels } };
    });
    if (!changed) return false;
    store.reportPageStatus(target === "frame" ? PANEL_EDIT_STATUS.fitFrame : PANEL_EDIT_STATUS.fitBleed);
    return true;
  },
});

export const nudgePanel = defineCommand({
  name: "nudgePanel",
  labelKey: null,
  history: "step",
  editsPage: (state, _panelId: string, _side: Side, _mm: number) => editsActivePage(state),
  run(store, panelId: string, side: Side, mm: number): boolean {
    const { page } = store.getState();
    const template = page.template;
    const panel = panelOf(template, panelId);
    if (!template || !panel) return false;
    const points = nudgeSide(panel.points, side, mm * pxPerMm(template.printPreset, page.canvas));
    if (!points) {
      store.reportPageStatus(PANEL_EDIT_STATUS.nudgeNone);
      return false;
    }
    return store.updatePage((current) => withPanelPoints(current, new Map([[panelId, points]])));
  },
});

export const insertVertex = defineCommand({
  name: "insertVertex",
  labelKey: null,
  history: "step",
  editsPage: (state, _panelId: string, _edgeIndex: number) => editsActivePage(state),
  run(store, panelId: string, edgeIndex: number): boolean {
    const panel = panelOf(store.getState().page.template, panelId);
    if (!panel) return false;
    const points = insertMidpoint(panel.points, edgeIndex);
    if (!points) {
      store.reportPageStatus(PANEL_EDIT_STATUS.vertexLimit);
      return false;
    }
    if (!store.updatePage((current) => withPanelPoints(current, new Map([[panelId, points]])))) return false;
    store.reportPageStatus(PANEL_EDIT_STATUS.vertexAdded);
    return true;
  },
});

export const removeVertex = defineCommand({
  name: "removeVertex",
  labelKey: null,
  history: "step",
  editsPage: (state, _panelId: string, _index: number) => editsActivePage(state),
  run(store, panelId: string, index: number): boolean {
    const panel = panelOf(store.getState().page.template, panelId);
    if (!panel) return false;
    const removal = removeVertexAt(panel.points, index);
    if (!removal.ok) {
      store.reportPageStatus(removal.reason === "min" ? PANEL_EDIT_STATUS.vertexMin : PANEL_EDIT_STATUS.vertexRefused);
      return false;
    }
    if (!store.updatePage((current) => withPanelPoints(current, new Map([[panelId, removal.points]])))) return false;
    store.reportPageStatus(PANEL_EDIT_STATUS.vertexRemoved);
    return true;
  },
});

/** Writes new shapes for one or two panels; refused shapes are not written. Used by the edit drags. */
export const setPanelShapes = defineCommand({
  name: "setPanelShapes",
  labelKey: null,
  history: "gesture",
  editsPage: (state, _shapes: ReadonlyMap<string, Points>) => editsActivePage(state),
  run(store, shapes: ReadonlyMap<string, Points>): boolean {
    const template = store.getState().page.template;
    if (!template) return false;
    for (const [id, points] of shapes) {
      const panel = panelOf(template, id);
      if (!panel || !isValidReshape(panel.points, points)) return false;
    }
    return store.updatePage((page) => withPanelPoints(page, shapes));
  },
});

export const deletePanel = defineCommand({
  name: "deletePanel",
  labelKey: "editor.template.deletePanel",
  history: "step",
  editsPage: (state, _panelId: string) => editsActivePage(state),
  enabled: (state, _panelId: string) => (state.page.template?.panels.length ?? 0) > 1,
  run(store, panelId: string): boolean {
    const scope = store.pageScope();
    const { page, pageAssets } = store.getState();
    if (!page.template) return false;
    const deletion = deleteTemplatePanel(page.template, pageAssets, scope.pageId, panelId);
    if (!deletion) return false;
    scope.updateAssets(() => deletion.pageAssets);
    if (!scope.updatePage((current) => ({ ...current, template: deletion.template }))) return false;
    store.reportPageStatus(PANEL_EDIT_STATUS.deleted);
    return true;
  },
});

export const PANEL_EDIT_COMMANDS = [
  equalizeGutters,
  fitPanel,
  nudgePanel,
  insertVertex,
  removeVertex,
  setPanelShapes,
  deletePanel,
] as const;
