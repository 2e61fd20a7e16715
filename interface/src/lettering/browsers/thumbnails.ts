// Thumbnails of pack artwork for the browsers: each one a host read and a recolouring, so they are
// made at most six at a time, shown in batches and kept for the page's life.

import { useEffect, useState } from "react";
import { recolorAssetSvg } from "../artwork/recolorAssetSvg";
import { readPackAsset, type AssetOrientation } from "../../packs";
import type { RegistryAsset } from "../../packs";

const THUMBNAIL_FILL = "#161616";
const THUMBNAIL_OUTLINE = "#ffffff";
export const THUMBNAIL_WORKERS = 6;
export const THUMBNAIL_BATCH = 8;

const thumbnailCache = new Map<string, string>();
/** A horizontal preview that failed is kept as null and not tried again. */
const horizontalCache = new Map<string, string | null>();

async function makeThumbnail(asset: RegistryAsset, orientation: AssetOrientation): Promise<string> {
  const svg = await readPackAsset(asset.packId, asset.assetId, orientation);
  return recolorAssetSvg(svg, THUMBNAIL_FILL, THUMBNAIL_OUTLINE, 0).src;
}

function cachedThumbnails(assets: readonly RegistryAsset[]): Map<string, string> {
  const shown = new Map<string, string>();
  for (const asset of assets) {
    const src = thumbnailCache.get(asset.key);
    if (src !== undefined) shown.set(asset.key, src);
  }
  return shown;
}

function sameThumbnails(shown: ReadonlyMap<string, string>, cached: ReadonlyMap<string, string>): boolean {
  if (shown.size !== cached.size) return false;
  for (const [key, src] of cached) if (shown.get(key) !== src) return false;
  return true;
}

/** The loaded thumbnails of these assets by key; the missing ones are loaded meanwhile. */
export function useThumbnails(assets: readonly RegistryAsset[]): ReadonlyMap<string, string> {
  const [shown, setShown] = useState(() => cachedThumbnails(assets));
  const keys = assets.map((asset) => asset.key).join("|");

  useEffect(() => {
    const missing = assets.filter((asset) => !thumbnailCache.has(asset.key));
    if (missing.length === 0) {
      // The same thumbnails as shown (as at mount) keep the shown map, so the grid does not render again.
      const cached = cachedThumbnails(assets);
      setShown((current) => (sameThumbnails(current, cached) ? current : cached));
      return;
    }
    let stopped = false;
    let next = 0;
    let finished = 0;
    const refresh = () => {
      if (!stopped) setShown(cachedThumbnails(assets));
    };
    const worker = async () => {
      while (!stopped && next < missing.length) {
        const asset = missing[next++];
        try {
          thumbnailCache.set(asset.key, await makeThumbnail(asset, "vertical"));
        } catch {
          // Left with an empty frame; tried again when the card list next changes.
        }
        finished += 1;
        if (finished % THUMBNAIL_BATCH === 0) refresh();
      }
    };
    const workers = Array.from({ length: Math.min(THUMBNAIL_WORKERS, missing.length) }, worker);
    void Promise.all(workers).then(refresh);
    return () => {
      stopped = true;
    };
    // The key list stands for the assets: a new array of the same assets loads nothing anew.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [keys]);

  return shown;
}

/** The horizontal artwork's thumbnail, for an asset that has one; undefined while loading or when it failed. */
export function useHorizontalPreview(asset: RegistryAsset): string | undefined {
  const [src, setSrc] = useState(() => horizontalCache.get(asset.key) ?? undefined);
  useEffect(() => {
    if (!asset.hasHorizontal) return;
    if (horizontalCache.has(asset.key)) {
      setSrc(horizontalCache.get(asset.key) ?? undefined);
      return;
    }
    let alive = true;
    makeThumbnail(asset, "horizontal")
      .then(
        (made) => made,
        () => null,
      )
      .then((made) => {
        horizontalCache.set(asset.key, made);
        if (alive) setSrc(made ?? undefined);
      });
    return () => {
      alive = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [asset.key, asset.hasHorizontal]);
  return src;
}

/** For tests: forget every thumbnail made so far. */
export function clearThumbnailCaches(): void {
  thumbnailCache.clear();
  horizontalCache.clear();
}
