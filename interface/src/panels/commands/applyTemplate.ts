import type { PrintPreset, Size } from "../../document/paper";
import { defineCommand } from "../../editor/commands/command";
import { fitZoom } from "../../editor/stage/zoom";
import { withoutPageImages } from "../../document/projectAssets";
import { loadTemplate, templatePaper } from "../templates/templates";
import type { PanelTemplate } from "../templates/templateTypes";
import { builtinTemplatePaper, pageWithLayout, templateLayout, type TemplateGeometry } from "../templateLayout";

export const TEMPLATE_APPLIED = "editor.status.templateApplied";

/**
 * Lays the active page out from a template: the given one (a custom or pack template), else the
 * built-in of that id. Pictures of panels that keep their id stay, fitted anew; the others and the
 * background picture go. Layers stay where they are. With the viewport's size the page is fitted
 * into it. An unknown id rejects with "unknown template: " and the id, changing nothing.
 */
export const applyTemplate = defineCommand({
  name: "applyTemplate",
  labelKey: null,
  history: "step",
  editsPage: (
    state,
    _templateId: string,
    _viewport: Size | null,
    _paper: PrintPreset | undefined,
    _template?: PanelTemplate,
  ) => state.page,
  async run(
    store,
    templateId: string,
    viewport: Size | null,
    paper: PrintPreset | undefined,
    template?: PanelTemplate,
  ): Promise<void> {
    // The page the call started on, whatever the user does while a built-in loads.
    const scope = store.pageScope();
    const geometry: TemplateGeometry = template ?? (await loadTemplate(templateId));
    const layoutPaper = template ? templatePaper(template, paper) : await builtinTemplatePaper(templateId, paper);
    const page = store.getState().project.pages.find((candidate) => candidate.id === scope.pageId);
    if (!page) return;
    const layout = templateLayout(page, templateId, geometry, layoutPaper);

    // Images first, then the page: the one undo step holds the images as they were.
    scope.updateAssets((assets) => {
      const withoutPanels = withoutPageImages(assets, layout.droppedPanelIds);
      return withoutPanels.background ? { ...withoutPanels, background: null } : withoutPanels;
    });
    if (!scope.updatePage((current) => pageWithLayout(current, layout))) return;
    if (viewport) store.setZoom(fitZoom(layout.canvas, viewport));
    store.reportPageStatus(TEMPLATE_APPLIED);
  },
});
