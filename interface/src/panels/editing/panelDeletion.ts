// Deleting a panel from a template: the remaining panels are renumbered panel-1, panel-2 ... in
// list order, and their pictures follow them to the entry paths of their new ids.

import { panelImageEntryPath } from "../../document/entryPaths";
import type { PageTemplate } from "../../document/schema";
import { copyAssetFile, type AssetFile, type PageAssets } from "../../document/projectAssets";

export interface PanelDeletion {
  template: PageTemplate;
  pageAssets: PageAssets;
}

/**
 * The template without the panel, and the page's images with the panel's picture gone and every
 * renumbered panel's picture under its new id. Null for an unknown panel or the only panel.
 *
 * The image map is built whole from the old one: renumbering can swap two ids (panel-3 becomes
 * panel-2 while panel-2 becomes panel-3), and moving entries one at a time within one map would
 * let the first move overwrite a picture the second still has to move.
 */
export function deleteTemplatePanel(
  template: PageTemplate,
  pageAssets: PageAssets,
  pageId: string,
  panelId: string,
): PanelDeletion | null {
  const index = template.panels.findIndex((panel) => panel.id === panelId);
  if (index < 0 || template.panels.length <= 1) return null;
  const remaining = template.panels.filter((_, i) => i !== index);
  const panelIds = new Set(template.panels.map((panel) => panel.id));
  // Layer pictures share the map; they stay as they are.
  const images = new Map<string, AssetFile>([...pageAssets.images].filter(([id]) => !panelIds.has(id)));
  const panels = remaining.map((panel, i) => {
    const id = `panel-${i + 1}`;
    const file = pageAssets.images.get(panel.id);
    if (id === panel.id) {
      if (file) images.set(id, file);
      return panel;
    }
    const path = panelImageEntryPath(pageId, id);
    if (file) images.set(id, copyAssetFile(file, path));
    return panel.imageFile !== undefined ? { ...panel, id, imageFile: path } : { ...panel, id };
  });
  return { template: { ...template, panels }, pageAssets: { ...pageAssets, images } };
}
