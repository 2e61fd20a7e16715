// Pictures: image import, the upload gallery, panel pictures and the page background.
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { UploadGallery } from "./UploadGallery";

export const picturesFeature: EditorFeature = { name: "pictures", toolPanels: { upload: UploadGallery } };
