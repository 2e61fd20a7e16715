import { defineContextCommand } from "../../editor/commands/contextCommand";
import { DEFAULT_GUTTER_MM, type GutterMm } from "../templates/templates";

/** One of the gutter widths, ticked while it is the project's. */
export const choosePanelGutter = defineContextCommand({
  name: "choosePanelGutter",
  labelKey: "editor.template.gutterMenuOption",
  labelValues: (_context, mm: GutterMm) => ({ mm }),
  checked: ({ editor }, mm: GutterMm) => mm === (editor.project.editor.standardGutterMm ?? DEFAULT_GUTTER_MM),
  run: ({ template }, mm: GutterMm) => void template.changeGutterMm(mm),
});
