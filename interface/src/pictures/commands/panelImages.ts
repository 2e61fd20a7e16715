// The picture of one panel: set from a file, copied into the next empty panel, cleared, adjusted.

import { panelImageEntryPath } from "../../document/entryPaths";
import type { Page, Panel } from "../../document/schema";
import { defineCommand } from "../../editor/commands/command";
import { copyAssetFile, releaseAssetFile, withPageImage, withoutPageImages } from "../../document/projectAssets";
import { coverFit } from "../../document/panelPictureFit";
import { polygonBounds } from "../../document/polygons";
import { DEFAULT_IMAGE_TRANSFORM } from "../../document/defaultPageTemplate";
import { convertToPng } from "../pngConversion";

export const PANEL_IMAGE_SET = "editor.status.panelImageSet";
export const PANEL_IMAGE_CLEARED = "editor.status.panelImageCleared";
export const PANEL_IMAGE_COPIED = "editor.status.panelImageCopied";

/** The page with one panel of its template changed; the same page when there is no such panel. */
function withPanel(page: Page, panelId: string, change: (panel: Panel) => Panel): Page {
  const template = page.template;
  const index = template?.panels.findIndex((panel) => panel.id === panelId) ?? -1;
  if (!template || index < 0) return page;
  const panels = template.panels.slice();
  panels[index] = change(panels[index]);
  return { ...page, template: { ...template, panels } };
}

/** The panel showing a picture of this size, cover-fitted to its box, without stretch or crop. */
function placedPicture(panel: Panel, file: string, width: number, height: number, rotation = panel.rotation): Panel {
  const { scaleY: _scaleY, crop: _crop, ...rest } = panel;
  return {
    ...rest,
    imageFile: file,
    imageWidth: width,
    imageHeight: height,
    rotation,
    ...coverFit(polygonBounds(panel.points), { width, height }),
  };
}

const panelOf = (page: Page, panelId: string) => page.template?.panels.find((panel) => panel.id === panelId);

export const setPanelImage = defineCommand({
  name: "setPanelImage",
  labelKey: null,
  history: "step",
  editsPage: (state, _panelId: string, _file: File) => state.page,
  async run(store, panelId: string, file: File): Promise<void> {
    const scope = store.pageScope();
    const picture = await convertToPng(file, panelImageEntryPath(scope.pageId, panelId));
    const page = store.getState().project.pages.find((candidate) => candidate.id === scope.pageId);
    if (!page || !panelOf(page, panelId)) {
      releaseAssetFile(picture.file);
      return;
    }
    scope.updateAssets((assets) => withPageImage(assets, panelId, picture.file));
    const placed = scope.updatePage((current) =>
      withPanel(current, panelId, (panel) => placedPicture(panel, picture.file.path, picture.width, picture.height)),
    );
    if (placed) store.reportPageStatus(PANEL_IMAGE_SET);
  },
});

export const clearPanelImage = defineCommand({
  name: "clearPanelImage",
  labelKey: null,
  history: "step",
  editsPage: (state, _panelId: string) => state.page,
  run(store, panelId: string): void {
    store.updateAssets((assets) => withoutPageImages(assets, [panelId]));
    const cleared = store.updatePage((page) =>
      withPanel(page, panelId, (panel) => ({ id: panel.id, points: panel.points, ...DEFAULT_IMAGE_TRANSFORM })),
    );
    if (cleared) store.reportPageStatus(PANEL_IMAGE_CLEARED);
  },
});

/** The first other panel, in list order, without a picture. */
export function copyTarget(panels: readonly Panel[], sourceId: string): Panel | undefined {
  return panels.find((panel) => panel.id !== sourceId && panel.imageFile === undefined);
}

export const copyPanelImage = defineCommand({
  name: "copyPanelImage",
  labelKey: null,
  history: "step",
  editsPage: (state, _panelId: string) => state.page,
  run(store, panelId: string): void {
    const { page } = store.getState();
    const source = store.readAssets().images.get(panelId);
    if (!source) return;
    const panel = panelOf(page, panelId);
    const target = copyTarget(page.template?.panels ?? [], panelId);
    if (panel && target && panel.imageWidth !== undefined && panel.imageHeight !== undefined) {
      const { imageWidth, imageHeight, rotation } = panel;
      const copy = copyAssetFile(source, panelImageEntryPath(page.id, target.id));
      store.updateAssets((assets) => withPageImage(assets, target.id, copy));
      store.updatePage((current) =>
        withPanel(current, target.id, (empty) => placedPicture(empty, copy.path, imageWidth, imageHeight, rotation)),
      );
    }
    store.reportPageStatus(PANEL_IMAGE_COPIED);
  },
});

/** A patch whose `scaleY` or `crop` is undefined removes that field. */
export type PanelPatch = Partial<Omit<Panel, "id" | "points">>;

export function patchedPlacement<T extends object>(current: T, patch: object): T {
  const next: Record<string, unknown> = { ...(current as Record<string, unknown>), ...patch };
  for (const key of ["scaleY", "crop"])
    if (key in patch && (patch as Record<string, unknown>)[key] === undefined) delete next[key];
  return next as T;
}

/** Changes a panel's placement; the changes of one gesture make one undo step. */
export const updatePanel = defineCommand({
  name: "updatePanel",
  labelKey: null,
  history: "gesture",
  editsPage: (state, _panelId: string, _patch: PanelPatch) => state.page,
  run(store, panelId: string, patch: PanelPatch): void {
    store.updatePage((page) => withPanel(page, panelId, (panel) => patchedPlacement(panel, patch)));
  },
});
