// Exporting from the frame: through the session, which shows the failures. Exporting never changes
// what is shown, so its key works from fields and behind overlays alike.

import { defineContextCommand } from "../editor/commands/contextCommand";
import { fixedArgs, isCtrlChord } from "../editor/commands/keys/keyBinding";

/** Exports the active page as one picture. */
export const exportImage = defineContextCommand({
  name: "exportImage",
  labelKey: "editor.header.export",
  keys: [{ test: (press) => isCtrlChord(press, "e"), args: fixedArgs() }],
  run: ({ session, exporting }) => void session.run(() => session.exportWith(exporting.exportImage)),
});

/** Every page as a zip of pictures. */
export const exportAllPages = defineContextCommand({
  name: "exportAllPages",
  labelKey: "editor.header.exportAll",
  run: ({ session, exporting }) => void session.run(() => session.exportWith(exporting.exportAllPages)),
});

export const EXPORT_COMMANDS = [exportImage, exportAllPages];
