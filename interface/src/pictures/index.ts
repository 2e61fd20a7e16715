// Pictures: image import, the upload gallery, panel pictures and the page background.
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { picturesContextMembers } from "./picturesMembers";

// Loaded after the first screen, which shows another tool.
const UploadGallery = deferredComponent(() => import("./UploadGallery").then((module) => module.UploadGallery));

export const picturesFeature: EditorFeature = {
  name: "pictures",
  toolPanels: { upload: UploadGallery },
  contextMembers: picturesContextMembers,
};
