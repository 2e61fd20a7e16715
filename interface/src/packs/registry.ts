import {
  CORE_PACK_ID,
  type AssetKind,
  type CategoryGroup,
  type Language,
  type LocalizedText,
  type PackManifest,
  type PackTemplatePanel,
} from "./manifest";
import { pickLocalized } from "../shared/localizedText";

export interface RegistryCategory {
  key: string;
  packId: string;
  categoryId: string;
  group: CategoryGroup;
  name: string;
  sortOrder: number;
}

export interface RegistryAsset {
  key: string;
  packId: string;
  assetId: string;
  name: string;
  category: AssetKind;
  categoryIds: string[];
  sortOrder: number;
  hasHorizontal: boolean;
}

export interface RegistryColorPreset {
  key: string;
  fill: string;
  stroke: string;
  name: string | null;
  sortOrder: number;
}

export interface RegistryTemplate {
  key: string;
  packId: string;
  templateId: string;
  name: string;
  width: number;
  height: number;
  panels: PackTemplatePanel[];
  printPreset: string | null;
  sortOrder: number;
}

/** The sorted, translated view of every installed pack that the editor works from. */
export interface PackRegistry {
  packs: PackManifest[];
  names: Map<string, LocalizedText>;
  ids: Set<string>;
  categories: RegistryCategory[];
  sfx: RegistryAsset[];
  assetCategories: Map<string, AssetKind>;
  colorPresets: RegistryColorPreset[];
  templates: RegistryTemplate[];
}

// Offered only while no installed pack brings colour presets of its own.
const FALLBACK_COLORS: readonly (readonly [fill: string, stroke: string])[] = [
  ["#ffffff", "#161616"],
  ["#161616", "#ffffff"],
  ["#ff4967", "#ffffff"],
  ["#ffd843", "#7b2f00"],
  ["#58d7ff", "#ffffff"],
  ["#a87cff", "#ffffff"],
];

export function packItemKey(packId: string, itemId: string): string {
  return `${packId}/${itemId}`;
}

/** The core pack first, then the others by the web view's collation of their ids. */
export function comparePackIds(a: string, b: string): number {
  if (a === b) return 0;
  if (a === CORE_PACK_ID) return -1;
  if (b === CORE_PACK_ID) return 1;
  return a.localeCompare(b);
}

// Array.prototype.sort is stable, so equal sortOrder values keep manifest order.
function bySortOrder<T extends { sortOrder: number }>(items: readonly T[]): T[] {
  return [...items].sort((a, b) => a.sortOrder - b.sortOrder);
}

export function buildPackRegistry(packs: readonly PackManifest[], language: Language): PackRegistry {
  const sorted = [...packs].sort((a, b) => comparePackIds(a.id, b.id));

  const categories = sorted.flatMap((pack) =>
    bySortOrder(pack.categories).map((category): RegistryCategory => ({
      key: packItemKey(pack.id, category.id),
      packId: pack.id,
      categoryId: category.id,
      group: category.group,
      name: pickLocalized(category.name, language),
      sortOrder: category.sortOrder,
    })),
  );

  const packPresets = sorted.flatMap((pack) =>
    bySortOrder(pack.colorPresets).map((preset): RegistryColorPreset => ({
      key: packItemKey(pack.id, preset.id),
      fill: preset.fill,
      stroke: preset.stroke,
      name: preset.name ? pickLocalized(preset.name, language) : null,
      sortOrder: preset.sortOrder,
    })),
  );
  const fallbackPresets =
    packPresets.length > 0
      ? []
      : FALLBACK_COLORS.map(([fill, stroke], index): RegistryColorPreset => ({
          key: `${CORE_PACK_ID}/fallback-${index}`,
          fill,
          stroke,
          name: null,
          sortOrder: index,
        }));

  const sfx = sorted.flatMap((pack) =>
    bySortOrder(pack.sfx).map((asset): RegistryAsset => ({
      key: packItemKey(pack.id, asset.id),
      packId: pack.id,
      assetId: asset.id,
      name: pickLocalized(asset.name, language),
      category: asset.category,
      categoryIds: asset.categoryIds,
      sortOrder: asset.sortOrder,
      hasHorizontal: Boolean(asset.fileHorizontal),
    })),
  );

  const templates = sorted.flatMap((pack) =>
    bySortOrder(pack.templates ?? []).map((template): RegistryTemplate => ({
      key: packItemKey(pack.id, template.id),
      packId: pack.id,
      templateId: template.id,
      name: pickLocalized(template.name, language),
      width: template.width,
      height: template.height,
      panels: template.panels,
      printPreset: template.printPreset ?? null,
      sortOrder: template.sortOrder,
    })),
  );

  return {
    packs: sorted,
    names: new Map(sorted.map((pack) => [pack.id, pack.name])),
    ids: new Set(sorted.map((pack) => pack.id)),
    categories,
    sfx,
    assetCategories: new Map(sfx.map((asset) => [asset.key, asset.category])),
    colorPresets: [...fallbackPresets, ...packPresets],
    templates,
  };
}
