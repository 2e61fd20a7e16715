// Export: the active page as a picture, or every page as a zip of pictures.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { EXPORT_COMMANDS } from "./exportCommands";
import { exportContextMembers } from "./exportMembers";

export const exportFeature = {
  name: "export",
  commands: EXPORT_COMMANDS,
  contextMembers: exportContextMembers,
} satisfies EditorFeature;
