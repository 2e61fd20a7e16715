// Which pack assets a browser shows: the search over translated names, the category filter and the
// category cards of the effect and bubble browsers.

import type { CategoryGroup, RegistryAsset, RegistryCategory } from "../../packs";

/** The asset kinds that have a browser; each is also its tool's id. */
export type AssetTab = "sfx" | "effect" | "bubble";

/** The key of the card that collects a tab's assets that no category holds. */
export const OTHER_CATEGORY_KEY = "__other__";

/** The category group whose categories sort a tab's assets. */
export function groupForTab(tab: AssetTab): CategoryGroup {
  return tab === "sfx" ? "written" : tab;
}

const KATAKANA_FIRST = 0x30a1;
const KATAKANA_LAST = 0x30f6;
const KANA_DISTANCE = 0x60;

/**
 * The form a name and a query are compared in: compatibility forms folded (full-width letters become
 * half-width), lower case, and katakana written as hiragana, so either script finds the other.
 */
export function normalizeSearchText(text: string): string {
  const folded = text.normalize("NFKC").toLocaleLowerCase("ja");
  let out = "";
  for (const char of folded) {
    const code = char.codePointAt(0)!;
    out += code >= KATAKANA_FIRST && code <= KATAKANA_LAST ? String.fromCodePoint(code - KANA_DISTANCE) : char;
  }
  return out;
}

/** A blank query matches every name; otherwise the name must contain it. */
export function matchesSearch(name: string, query: string): boolean {
  const needle = normalizeSearchText(query).trim();
  return needle === "" || normalizeSearchText(name).includes(needle);
}

/** Categories collect only the assets of their own pack: the asset's ids are read under its pack. */
export function inCategory(asset: RegistryAsset, categoryKey: string): boolean {
  return asset.categoryIds.some((id) => `${asset.packId}/${id}` === categoryKey);
}

export function categoriesOfTab(tab: AssetTab, categories: readonly RegistryCategory[]): RegistryCategory[] {
  const group = groupForTab(tab);
  return categories.filter((category) => category.group === group);
}

/** The searchable panel's list: the tab's assets in the chosen category (any for "") whose name matches. */
export function filterAssets(
  tab: AssetTab,
  assets: readonly RegistryAsset[],
  categoryKey: string,
  query: string,
): RegistryAsset[] {
  return assets.filter(
    (asset) =>
      asset.category === tab &&
      (categoryKey === "" || inCategory(asset, categoryKey)) &&
      matchesSearch(asset.name, query),
  );
}

export interface CategoryCard {
  key: string;
  name: string;
  items: RegistryAsset[];
}

/**
 * One card per category of the tab's group that holds an asset, then a card of the rest; an asset in
 * two categories is on both. Without any category card there are no cards at all.
 */
export function buildCategoryCards(
  tab: AssetTab,
  assets: readonly RegistryAsset[],
  categories: readonly RegistryCategory[],
  otherName: string,
): CategoryCard[] {
  const own = assets.filter((asset) => asset.category === tab);
  const cards: CategoryCard[] = [];
  const placed = new Set<string>();
  for (const category of categoriesOfTab(tab, categories)) {
    const items = own.filter((asset) => inCategory(asset, category.key));
    if (items.length === 0) continue;
    items.forEach((asset) => placed.add(asset.key));
    cards.push({ key: category.key, name: category.name, items });
  }
  if (cards.length === 0) return [];
  const rest = own.filter((asset) => !placed.has(asset.key));
  if (rest.length > 0) cards.push({ key: OTHER_CATEGORY_KEY, name: otherName, items: rest });
  return cards;
}
