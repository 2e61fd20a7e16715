import { createProject } from "../../document/project";
import { emptyProjectAssets } from "../../document/projectAssets";
import { STATUS } from "../../editor/store/statusKeys";
import { defineCommand } from "../../editor/commands/command";

/** Replaces the project with a new one on the settings' default paper and gutter. */
export const newProject = defineCommand({
  name: "newProject",
  labelKey: "editor.header.newProject",
  history: "none",
  run(store): void {
    store.replaceProject(createProject(store.currentProjectDefaults() ?? undefined), emptyProjectAssets(), null);
    store.setStatus(STATUS.newProject);
  },
});
