// Pictures: image import, the upload gallery, panel pictures and the page background.
import { ImagePlus } from "lucide-react";
import { deferredComponent } from "../shared/deferredComponent";
import type { EditorFeature } from "../editor/assembly/editorFeatures";
import { PICTURE_COMMANDS } from "./commands";
import { PICTURES_STAGE_LAYERS, PICTURES_STAGE_OVERLAYS } from "./stage/picturesOnStage";
import { PreviewedPicture } from "./stage/PreviewedPicture";
import { picturesContextMembers } from "./picturesMembers";
import { BACKGROUND_SCALED } from "./commands/background";
import { ALL_PANELS_FILLED } from "./usePictureCommands";

export { ILLUSTRATION_CHOICE } from "./illustrationChoice";
export {
  coveredDevicePixels,
  devicePixelRatio,
  picturePreviews,
  PreviewImage,
  stageCoveredPixels,
  useInSight,
} from "./previews";

// Loaded after the first screen, which shows another tool.
const UploadGallery = deferredComponent(() => import("./UploadGallery").then((module) => module.UploadGallery));

export const picturesFeature = {
  name: "pictures",
  tools: [{ id: "upload", icon: ImagePlus, rank: 50 }],
  toolPanels: { upload: UploadGallery },
  documentCommands: PICTURE_COMMANDS,
  // No panel is left for a picture; the author must know that the illustration is smaller than the
  // picture chosen.
  flashedStatuses: [ALL_PANELS_FILLED, BACKGROUND_SCALED],
  // Cropping a panel's picture comes after a layer's crop; moving it before the bubble tails'.
  stageStates: [
    { name: "panelCrop", rank: 30 },
    { name: "panelGesture", rank: 40 },
  ],
  // Raster pictures show from their previews.
  layerViews: { image: PreviewedPicture },
  stageLayers: PICTURES_STAGE_LAYERS,
  stageOverlays: PICTURES_STAGE_OVERLAYS,
  contextMembers: picturesContextMembers,
  // A page with neither a layout nor a background asks for its illustration.
  emptyPageAction: ({ template }) => void template.chooseImage(),
} satisfies EditorFeature;
