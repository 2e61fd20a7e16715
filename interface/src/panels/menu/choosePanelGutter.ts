import { defineContextCommand } from "../../editor/commands/contextCommand";
import { DEFAULT_GUTTER_MM, GUTTER_CHOICES, type GutterMm } from "../templates/templates";
import { hasPaper } from "./menuPanel";
import { type PanelMenuEntry } from "./panelMenuEntry";

/** One of the gutter widths, ticked while it is the project's. */
export const choosePanelGutter = defineContextCommand({
  name: "choosePanelGutter",
  labelKey: "editor.template.gutterMenuOption",
  labelValues: (_context, mm: GutterMm) => ({ mm }),
  checked: ({ editor }, mm: GutterMm) => mm === (editor.project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM),
  run: ({ template }, mm: GutterMm) => void template.changeGutterMm(mm),
});

export const panelMenuEntry: PanelMenuEntry = {
  section: "layout",
  rank: 40,
  items: GUTTER_CHOICES.map((mm) => ({ command: choosePanelGutter, args: () => [mm], shown: hasPaper })),
};
