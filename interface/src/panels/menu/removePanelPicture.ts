import { i18n } from "../../i18n";
import { defineContextCommand } from "../../editor/commands/contextCommand";
import { confirmAction } from "../../shared/confirmAction";
import { menuPanelOf } from "./menuPanel";
import { type PanelMenuEntry, onThePanel } from "./panelMenuEntry";

/** Removes the panel's picture once the author confirms. */
export const removePanelPicture = defineContextCommand({
  name: "removePanelPicture",
  labelKey: "editor.template.removePanelImage",
  run: ({ editor }, panelId: string) =>
    void confirmAction(i18n.t("editor.template.removePanelImageConfirm")).then((confirmed) => {
      if (confirmed) editor.clearPanelImage(panelId);
    }),
});

export const panelMenuEntry: PanelMenuEntry = {
  section: "image",
  rank: 20,
  items: [
    {
      command: removePanelPicture,
      args: onThePanel,
      shown: (panelId, context) => menuPanelOf(context, panelId).panel?.imageFile !== undefined,
    },
  ],
};
