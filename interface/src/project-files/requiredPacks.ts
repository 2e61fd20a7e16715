// The packs whose artwork a document uses, kept in the document for the notice after opening.

import type { Layer, LocalizedText, ProjectDocument, RequiredPack } from "../document";

/** The pack id of an asset key: the text before its first "/". */
export function packIdOfAsset(assetKey: string): string {
  const slash = assetKey.indexOf("/");
  return slash < 0 ? assetKey : assetKey.slice(0, slash);
}

/**
 * The current list with every pack that a layer's artwork comes from appended, in page and layer
 * order. Packs are never removed. A pack that is neither listed nor installed (a hand-made or old
 * file) is listed under its id as its Japanese name, so such a project can still be saved.
 */
export function collectRequiredPacks(
  layers: readonly Layer[],
  current: readonly RequiredPack[],
  names: ReadonlyMap<string, LocalizedText>,
): RequiredPack[] {
  const packs = [...current];
  const listed = new Set(current.map((pack) => pack.id));
  for (const layer of layers) {
    if (layer.type !== "image" || layer.svgSource === undefined) continue;
    const id = packIdOfAsset(layer.svgSource);
    if (listed.has(id)) continue;
    listed.add(id);
    packs.push({ id, name: names.get(id) ?? { ja: id } });
  }
  return packs;
}

/** Every layer of the document, in page order and then layer order. */
export function documentLayers(project: ProjectDocument): Layer[] {
  return project.pages.flatMap((page) => page.layers);
}
