// Project files: the archive layout, writing and reading archives, versions and required packs, and
// the commands that open, save and start a project.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { PROJECT_FILE_COMMANDS } from "./commands";

export {
  backgroundEntryPath,
  layerImageEntryPath,
  mosaicMaskEntryPath,
  mosaicNoriEntryPath,
  panelImageEntryPath,
  uploadEntryPath,
} from "../document/entryPaths";
export * from "./binaryFrame";
export * from "./archiveLayout";
export * from "./writeProjectArchive";
export * from "./readProjectArchive";
export * from "./projectVersions";
export * from "./requiredPacks";

export const projectFilesFeature = {
  name: "project files",
  documentCommands: PROJECT_FILE_COMMANDS,
} satisfies EditorFeature;
