// Fitting the menu's panel to the frame line or to the bleed: the layout's own document command,
// offered in the menu once for each target.
import { type PanelMenuEntry } from "./panelMenuEntry";

export const panelMenuEntry: PanelMenuEntry = {
  section: "finish",
  rank: 10,
  items: (["frame", "bleed"] as const).map((target) => ({
    command: "fitPanel",
    args: (panelId: string) => [panelId, target],
  })),
};
