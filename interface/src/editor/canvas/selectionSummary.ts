import { layersWithIds } from "../../document/layerLookup";
import type { ImageLayer, Layer, TextLayer } from "../../document/schema";
import type { AssetKind } from "../../packs/manifest";

/** What is selected on the active page, as the properties bar and the tools read it. */
export type SelectionSummary =
  | { kind: "none"; ids: string[] }
  | { kind: "panel"; ids: string[]; panelId: string }
  | { kind: "text"; ids: string[]; text: TextLayer }
  | { kind: "mixed"; ids: string[] }
  | { kind: "image"; ids: string[] }
  | { kind: "asset"; ids: string[]; assetCategory: AssetKind | "multi"; bubble?: ImageLayer };

export type CategoryLookup = (layer: ImageLayer) => AssetKind | undefined;

export function categoryLookup(assetCategories: ReadonlyMap<string, AssetKind>): CategoryLookup {
  return (layer) => (layer.svgSource === undefined ? undefined : assetCategories.get(layer.svgSource));
}

export function summarizeSelection(
  layers: readonly Layer[],
  selectedIds: readonly string[],
  selectedPanelId: string | null,
  categoryOf: CategoryLookup,
): SelectionSummary {
  const kept = layersWithIds(layers, selectedIds);
  const ids = kept.map((layer) => layer.id);
  if (kept.length === 0) {
    return selectedPanelId === null ? { kind: "none", ids } : { kind: "panel", ids, panelId: selectedPanelId };
  }

  const texts = kept.filter((layer): layer is TextLayer => layer.type === "text");
  if (texts.length === kept.length)
    return kept.length === 1 ? { kind: "text", ids, text: texts[0] } : { kind: "mixed", ids };
  if (texts.length > 0) return { kind: "mixed", ids };

  const images = kept as ImageLayer[];
  const categories = images.map(categoryOf);
  const known = categories.filter((category): category is AssetKind => category !== undefined);
  if (known.length === 0) return { kind: "image", ids };
  if (known.length < categories.length) return { kind: "mixed", ids };
  const shared = known.every((category) => category === known[0]);
  const assetCategory = shared ? known[0] : "multi";
  const bubble = images.length === 1 && assetCategory === "bubble" ? images[0] : undefined;
  return bubble ? { kind: "asset", ids, assetCategory, bubble } : { kind: "asset", ids, assetCategory };
}
