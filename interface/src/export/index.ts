// Export: the active page as a picture, or every page as a zip of pictures.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { exportContextMembers } from "./exportMembers";

export const exportFeature: EditorFeature = { name: "export", contextMembers: exportContextMembers };
