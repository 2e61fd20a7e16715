import { defineContextCommand } from "../editor/commands/contextCommand";

/** Shows the guided tour again from its first step. */
export const restartTutorial = defineContextCommand({
  name: "restartTutorial",
  labelKey: "editor.header.tutorial",
  run: ({ tutorial }) => tutorial.restart(),
});
