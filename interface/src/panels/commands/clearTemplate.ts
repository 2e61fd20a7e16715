import { defineCommand } from "../../editor/commands/command";
import { withoutPageImages } from "../../document/projectAssets";

export const TEMPLATE_CLEARED = "editor.status.templateCleared";
/** The free canvas a page takes while a background illustration replaces its panels. */
export const FREE_CANVAS = Object.freeze({ width: 960, height: 640 });

/** Removes the active page's panel layout and its panels' pictures, leaving a free canvas. */
export const clearTemplate = defineCommand({
  name: "clearTemplate",
  labelKey: null,
  history: "step",
  editsPage: (state) => state.page,
  run(store): void {
    const { page } = store.getState();
    const template = page.template;
    if (!template) return;
    store.updateAssets((assets) =>
      withoutPageImages(
        assets,
        template.panels.map((panel) => panel.id),
      ),
    );
    const cleared = store.updatePage((current) => {
      const { template: _template, ...rest } = current;
      return { ...rest, canvas: { ...FREE_CANVAS } };
    });
    if (cleared) store.reportPageStatus(TEMPLATE_CLEARED);
  },
});
