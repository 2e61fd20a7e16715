// Thumbnails of raster layers straight from the page's stored images; pack artwork gets no picture
// here, since showing it needs the recoloured artwork.

import type { Layer } from "../../document/schema";
import type { AssetFile } from "../store/projectAssets";

/** Layer to the URL of a picture that shows it, or nothing. */
export type LayerSourceResolver = (layer: Layer) => string | undefined;

export function storedImageSource(images: ReadonlyMap<string, AssetFile>): LayerSourceResolver {
  return (layer) => (layer.type === "image" ? images.get(layer.id)?.previewUrl : undefined);
}
