import { callCommand } from "../bridge/callCommand";

export type AssetOrientation = "vertical" | "horizontal";

/** The SVG text of one asset as the host reads it now: no cache, no fallback. */
export function readPackAsset(
  packId: string,
  assetId: string,
  orientation: AssetOrientation = "vertical",
): Promise<string> {
  return callCommand<string>("read_pack_asset", { packId, assetId, orientation });
}

/** Like `readPackAsset`, but a horizontal read that fails for any reason answers the vertical artwork. */
export async function readPackAssetSvg(packId: string, assetId: string, orientation: string): Promise<string> {
  if (orientation === "horizontal") {
    try {
      return await readPackAsset(packId, assetId, "horizontal");
    } catch {
      // Not every asset has a horizontal variant; the vertical one stands in.
    }
  }
  return readPackAsset(packId, assetId, "vertical");
}

// Every host read re-lists and re-validates all packs, so artwork is fetched once per page life.
// After a fallback a horizontal key holds the vertical text.
const cachedTexts = new Map<string, string>();
const inFlight = new Map<string, Promise<string>>();

function cacheKey(packId: string, assetId: string, orientation: string): string {
  return `${packId}/${assetId}/${orientation}`;
}

/** `readPackAssetSvg` behind the page's artwork cache; requests for one key made meanwhile share one call. */
export function loadPackAssetSvg(packId: string, assetId: string, orientation: string): Promise<string> {
  const key = cacheKey(packId, assetId, orientation);
  const cached = cachedTexts.get(key);
  if (cached !== undefined) return Promise.resolve(cached);
  const pending = inFlight.get(key);
  if (pending) return pending;
  const request = readPackAssetSvg(packId, assetId, orientation)
    .then((text) => {
      cachedTexts.set(key, text);
      return text;
    })
    .finally(() => inFlight.delete(key));
  inFlight.set(key, request);
  return request;
}

/** The cached text for that key, or undefined; never calls the host. */
export function peekPackAssetSvg(packId: string, assetId: string, orientation: string): string | undefined {
  return cachedTexts.get(cacheKey(packId, assetId, orientation));
}
