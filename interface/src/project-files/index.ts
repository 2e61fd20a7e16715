// Project files: the archive layout, writing and reading archives, versions and required packs, and
// the commands that open, save and start a project, with their keys.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { PROJECT_FILE_COMMANDS } from "./commands";
import { PROJECT_FILE_FRAME_COMMANDS } from "./commands/sessionCommands";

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
  commands: PROJECT_FILE_FRAME_COMMANDS,
} satisfies EditorFeature;
