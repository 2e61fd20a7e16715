// Pictures: image import, the upload gallery, panel pictures and the page background.
import { lazy } from "react";
import type { EditorFeature } from "../editor/assembly/editorFeatures";

// Loaded after the first screen, which shows another tool.
const UploadGallery = lazy(() => import("./UploadGallery").then((module) => ({ default: module.UploadGallery })));

export const picturesFeature: EditorFeature = { name: "pictures", toolPanels: { upload: UploadGallery } };
