// What the packs folder offers the other features.
export { loadPackAssetSvg, peekPackAssetSvg, readPackAsset, readPackAssetSvg } from "./assetLoading";
export type { AssetOrientation } from "./assetLoading";
export type { AssetKind, CategoryGroup } from "./manifest";
export type { PackRegistry, RegistryAsset, RegistryCategory, RegistryColorPreset, RegistryTemplate } from "./registry";
