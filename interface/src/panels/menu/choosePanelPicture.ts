import { defineContextCommand } from "../../editor/commands/contextCommand";
import { menuPanelOf } from "./menuPanel";
import { type PanelMenuEntry, onThePanel } from "./panelMenuEntry";

/** Opens the picture chooser for the panel; with a picture, it replaces it. */
export const choosePanelPicture = defineContextCommand({
  name: "choosePanelPicture",
  labelKey: (context, panelId: string) =>
    menuPanelOf(context, panelId).panel?.imageFile !== undefined
      ? "editor.template.replacePanelImage"
      : "editor.template.choosePanelImage",
  run: ({ template }, panelId: string) => void template.choosePanelImage(panelId),
});

export const panelMenuEntry: PanelMenuEntry = {
  section: "image",
  rank: 10,
  items: [{ command: choosePanelPicture, args: onThePanel }],
};
