import { i18n } from "../../i18n";
import { defineContextCommand } from "../../editor/commands/contextCommand";
import { confirmAction } from "../../shared/confirmAction";

/** Removes the panel's picture once the author confirms. */
export const removePanelPicture = defineContextCommand({
  name: "removePanelPicture",
  labelKey: "editor.template.removePanelImage",
  run: ({ editor }, panelId: string) =>
    void confirmAction(i18n.t("editor.template.removePanelImageConfirm")).then((confirmed) => {
      if (confirmed) editor.clearPanelImage(panelId);
    }),
});
