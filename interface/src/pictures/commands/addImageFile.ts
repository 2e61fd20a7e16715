import { layerImageEntryPath } from "../../document/entryPaths";
import { MAX_LAYERS, MAX_NAME_LENGTH, type ImageLayer } from "../../document/schema";
import { cutToUtf16Length } from "../../document/textLimits";
import type { PagePoint } from "../../document/paper";
import { defineCommand } from "../../editor/commands/command";
import { releaseAssetFile, withPageImage } from "../../document/projectAssets";
import { clampImageScale } from "../../document/panelPictureFit";
import { convertToPng } from "../pngConversion";

export const IMAGE_INSERTED = "editor.status.imageInserted";

/**
 * Adds a picture as a new image layer on top of the active page, centred at `point` (the canvas
 * centre without one), shrunk to fit inside the page but never enlarged, and selects it.
 */
export const addImageFile = defineCommand({
  name: "addImageFile",
  labelKey: null,
  history: "step",
  editsPage: (state, _file: File, _point?: PagePoint) => state.page,
  enabled: (state, _file: File, _point?: PagePoint) => state.page.layers.length < MAX_LAYERS,
  async run(store, file: File, point?: PagePoint): Promise<void> {
    const scope = store.pageScope();
    if (store.getState().page.layers.length >= MAX_LAYERS) return;
    const id = store.newLayerId();
    const picture = await convertToPng(file, layerImageEntryPath(scope.pageId, id));
    const page = store.getState().project.pages.find((candidate) => candidate.id === scope.pageId);
    if (!page || page.locked || page.layers.length >= MAX_LAYERS) {
      if (page?.locked) store.reportStatus("editor.status.pageLocked");
      releaseAssetFile(picture.file);
      return;
    }
    const { width, height } = page.canvas;
    const layer: ImageLayer = {
      id,
      type: "image",
      name: cutToUtf16Length(file.name, MAX_NAME_LENGTH),
      x: point?.x ?? width / 2,
      y: point?.y ?? height / 2,
      scale: clampImageScale(Math.min(1, width / picture.width, height / picture.height)),
      rotation: 0,
      imageFile: picture.file.path,
      width: picture.width,
      height: picture.height,
    };
    scope.updateAssets((assets) => withPageImage(assets, id, picture.file));
    if (!scope.setLayers((layers) => [...layers, layer])) return;
    store.setSelection([id]);
    store.reportPageStatus(IMAGE_INSERTED);
  },
});
