// Opening, saving and starting a project file.
import { newProject } from "./newProject";
import { openProject } from "./openProject";
import { saveProject } from "./saveProject";

export const PROJECT_FILE_COMMANDS = [openProject, saveProject, newProject] as const;
