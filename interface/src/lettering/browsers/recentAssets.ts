// The user's recently placed assets: one list of asset keys for every browser, kept in the web
// view's local storage, most recent first.

import { useCallback, useMemo, useState } from "react";
import type { RegistryAsset } from "../../packs";

export const RECENT_ASSETS_STORAGE_KEY = "tavrinok.recent-sfx.v1";
export const MAX_RECENT_ASSETS = 12;

/** The stored keys; anything unreadable or not a list counts as none. */
export function parseRecentKeys(stored: string | null): string[] {
  if (stored === null) return [];
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  const keys = [...new Set(value.filter((item): item is string => typeof item === "string"))];
  return keys.slice(0, MAX_RECENT_ASSETS);
}

/** The list after placing `key`: it moves to the front, once. */
export function withRecentKey(keys: readonly string[], key: string): string[] {
  return [key, ...keys.filter((kept) => kept !== key)].slice(0, MAX_RECENT_ASSETS);
}

/** The stored keys that name an asset of the registry, in stored order; the others stay stored. */
export function resolveRecent(keys: readonly string[], assets: readonly RegistryAsset[]): RegistryAsset[] {
  const byKey = new Map(assets.map((asset) => [asset.key, asset]));
  return keys.flatMap((key) => {
    const asset = byKey.get(key);
    return asset ? [asset] : [];
  });
}

function readStoredKeys(): string[] {
  try {
    return parseRecentKeys(window.localStorage.getItem(RECENT_ASSETS_STORAGE_KEY));
  } catch {
    return [];
  }
}

export interface RecentAssets {
  recent: RegistryAsset[];
  recordRecent: (asset: RegistryAsset) => void;
}

/** Read when the panel starts; written at every placement, a failing storage ignored. */
export function useRecentAssets(assets: readonly RegistryAsset[]): RecentAssets {
  const [keys, setKeys] = useState<string[]>(readStoredKeys);
  const recordRecent = useCallback((asset: RegistryAsset) => {
    setKeys((current) => {
      const next = withRecentKey(current, asset.key);
      try {
        window.localStorage.setItem(RECENT_ASSETS_STORAGE_KEY, JSON.stringify(next));
      } catch {
        // A recent list that cannot be kept is only lost, never an error.
      }
      return next;
    });
  }, []);
  const recent = useMemo(() => resolveRecent(keys, assets), [keys, assets]);
  return { recent, recordRecent };
}
