import { layerImageEntryPath } from "../../document/entryPaths";
import { MAX_LAYERS, MAX_NAME_LENGTH, type Layer } from "../../document/schema";
import { cutToUtf16Length } from "../../document/textLimits";
import { copyAssetFile, withPageImage } from "../../document/projectAssets";
import { defineCommand } from "../../editor/commands/command";

const DUPLICATE_OFFSET_SCREEN_PX = 28;
const COPY_SUFFIX = " copy";

/** A copy of the layer on top of the stack, 28 screen pixels down and right, selected alone. */
export const duplicateLayer = defineCommand({
  name: "duplicateLayer",
  labelKey: "editor.canvas.duplicate",
  history: "step",
  // Locked layers can be copied; only the page's lock stops it.
  editsPage: (state, _layer: Layer) => state.page,
  run(store, layer: Layer): void {
    const { page, project } = store.getState();
    if (page.layers.length >= MAX_LAYERS) return;
    const id = store.newLayerId();
    const offset = DUPLICATE_OFFSET_SCREEN_PX / project.editor.zoom;
    const { locked: _locked, ...unlocked } = layer;
    // The suffix must not push the name past the document's limit.
    const name = cutToUtf16Length(layer.name, MAX_NAME_LENGTH - COPY_SUFFIX.length) + COPY_SUFFIX;
    let copy: Layer = { ...unlocked, id, name, x: layer.x + offset, y: layer.y + offset };
    if (copy.type === "image" && copy.imageFile !== undefined) {
      const path = layerImageEntryPath(page.id, id);
      copy = { ...copy, imageFile: path };
      const source = store.readAssets().images.get(layer.id);
      if (source) store.updateAssets((pageAssets) => withPageImage(pageAssets, id, copyAssetFile(source, path)));
    }
    const added = copy;
    if (store.setLayers((layers) => [...layers, added])) store.setSelection([id]);
  },
});
