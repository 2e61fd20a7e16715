import { defaultPageTemplate } from "../../panels";
import { EMPTY_PAGE_ASSETS } from "../../document/projectAssets";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";
import { paperOf } from "../../editor/commands/pageLookup";

/** Empties the active page: no images, no layers, the default template of its paper. */
export const clearPage = defineCommand({
  name: "clearPage",
  labelKey: null,
  history: "step",
  editsPage: (state) => state.page,
  run(store): void {
    const { page, project } = store.getState();
    const { canvas, template } = defaultPageTemplate(paperOf(page, project) ?? "B5");
    store.updateAssets(() => EMPTY_PAGE_ASSETS);
    const cleared = store.updatePage((current) => ({
      id: current.id,
      ...(current.name !== undefined ? { name: current.name } : {}),
      canvas,
      template,
      layers: [],
    }));
    if (!cleared) return;
    store.setSelection([]);
    store.reportPageStatus(STATUS.pageCleared);
  },
});
