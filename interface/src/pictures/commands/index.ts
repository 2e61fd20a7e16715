// The picture commands: imported images, panel pictures, the page background and the uploads.
import { addImageFile } from "./addImageFile";
import { clearBackground, setBackgroundPicture, updateBackgroundTransform } from "./background";
import { clearPanelImage, copyPanelImage, setPanelImage, updatePanel } from "./panelImages";
import { addUpload, removeUpload } from "./uploads";

export const PICTURE_COMMANDS = [
  addImageFile,
  setPanelImage,
  clearPanelImage,
  copyPanelImage,
  updatePanel,
  setBackgroundPicture,
  clearBackground,
  updateBackgroundTransform,
  addUpload,
  removeUpload,
] as const;
