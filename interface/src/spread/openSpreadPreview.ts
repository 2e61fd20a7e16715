import { defineContextCommand } from "../editor/commands/contextCommand";

/** Opens the spread preview over the editor. */
export const openSpreadPreview = defineContextCommand({
  name: "openSpreadPreview",
  labelKey: "editor.header.preview",
  run: ({ dialogs }) => dialogs.setSpreadOpen(true),
});
