// Finding layers of a page by id. A page holds up to a hundred layers and these run on every
// render while a layer is dragged, so they look up only the ids asked for.

import type { Layer } from "./schema";

/** The layers with the given ids, in the order of `ids`; ids of no layer are skipped. */
export function layersWithIds(layers: readonly Layer[], ids: readonly string[]): Layer[] {
  if (ids.length === 0) return [];
  if (ids.length === 1) {
    const found = layers.find((layer) => layer.id === ids[0]);
    return found ? [found] : [];
  }
  const wanted = new Set(ids);
  const byId = new Map<string, Layer>();
  for (const layer of layers) if (wanted.has(layer.id)) byId.set(layer.id, layer);
  return ids.flatMap((id) => byId.get(id) ?? []);
}
