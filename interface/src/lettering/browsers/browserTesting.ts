// Registry entries for the browsers' tests.
import type { RegistryAsset, RegistryCategory } from "../../packs/registry";

export function asset(
  packId: string,
  assetId: string,
  name: string,
  category: RegistryAsset["category"],
  categoryIds: string[] = [],
): RegistryAsset {
  return {
    key: `${packId}/${assetId}`,
    packId,
    assetId,
    name,
    category,
    categoryIds,
    sortOrder: 0,
    hasHorizontal: false,
  };
}

export function category(
  packId: string,
  categoryId: string,
  group: RegistryCategory["group"],
  name: string,
): RegistryCategory {
  return { key: `${packId}/${categoryId}`, packId, categoryId, group, name, sortOrder: 0 };
}
