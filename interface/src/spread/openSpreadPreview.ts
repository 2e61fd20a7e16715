import { defineContextCommand } from "../editor/commands/contextCommand";

/** The name the spread preview is opened by among the editor's dialogs. */
export const SPREAD_PREVIEW_DIALOG = "spreadPreview";

/** Opens the spread preview over the editor. */
export const openSpreadPreview = defineContextCommand({
  name: "openSpreadPreview",
  labelKey: "editor.header.preview",
  run: ({ dialogs }) => dialogs.openOverlay(SPREAD_PREVIEW_DIALOG),
});
