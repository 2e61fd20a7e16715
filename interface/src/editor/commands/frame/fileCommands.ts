// Saving, opening and exporting from the frame: through the session, which shows their failures.
// They never change what is shown, so their keys work from fields and behind overlays alike.

import { defineContextCommand } from "../contextCommand";
import { fixedArgs, isCtrlChord } from "../keys/keyBinding";

export const save = defineContextCommand({
  name: "save",
  labelKey: "editor.header.save",
  keys: [{ test: (press) => isCtrlChord(press, "s"), args: fixedArgs() }],
  run: ({ session }) => void session.run(session.saveProject),
});

export const open = defineContextCommand({
  name: "open",
  labelKey: "editor.header.open",
  keys: [{ test: (press) => isCtrlChord(press, "o"), args: fixedArgs() }],
  run: ({ session }) => void session.run(session.openProject),
});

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

/** A new project, once the author confirms leaving the open one. */
export const startNewProject = defineContextCommand({
  name: "startNewProject",
  labelKey: "editor.header.newProject",
  run: ({ session }) => void session.newProject(),
});
