// Saving, opening and starting a project from the frame: through the session, which shows their
// failures. They never change what is shown, so their keys work from fields and behind overlays alike.

import { defineContextCommand } from "../../editor/commands/contextCommand";
import { fixedArgs, isCtrlChord } from "../../editor/commands/keys/keyBinding";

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

/** A new project, once the author confirms leaving the open one. */
export const startNewProject = defineContextCommand({
  name: "startNewProject",
  labelKey: "editor.header.newProject",
  run: ({ session }) => void session.newProject(),
});

export const PROJECT_FILE_FRAME_COMMANDS = [save, open, startNewProject];
