// The editor's layer sources: recomputed when the page's layers, its images, the installed packs,
// the asset categories or a finished artwork load change, loading each missing artwork once.

import { useEffect, useMemo, useRef, useState } from "react";
import type { Layer } from "../../document/schema";
import { loadPackAssetSvg } from "../../packs";
import {
  artworkToLoad,
  artworkWatchKey,
  computeLayerSources,
  layerSourceResolver,
  type LayerSourceInputs,
  type LayerSources,
} from "./layerSources";

export type ResolveLayerSrc = (layer: Layer) => string | undefined;

export function useLayerSources(inputs: LayerSourceInputs): ResolveLayerSrc {
  const { layers, images, installedPackIds, assetCategories } = inputs;
  const [loadsSettled, setLoadsSettled] = useState(0);
  const previous = useRef<LayerSources>(new Map());

  const sources = useMemo(() => {
    const next = computeLayerSources({ layers, images, installedPackIds, assetCategories }, previous.current);
    previous.current = next;
    return next;
    // eslint-disable-next-line react-hooks/exhaustive-deps -- loadsSettled: a finished load makes newly cached artwork visible
  }, [layers, images, installedPackIds, assetCategories, loadsSettled]);

  const watchKey = artworkWatchKey(inputs);
  const latestInputs = useRef(inputs);
  latestInputs.current = inputs;
  useEffect(() => {
    let current = true;
    for (const artwork of artworkToLoad(latestInputs.current)) {
      const key = `${artwork.packId}/${artwork.assetId}`;
      loadPackAssetSvg(artwork.packId, artwork.assetId, artwork.orientation)
        .catch((error: unknown) => console.error(`sfx resolve failed for ${key}`, error))
        // A newer watch takes over once the layers' artwork or the installed packs have changed.
        .finally(() => {
          if (current) setLoadsSettled((count) => count + 1);
        });
    }
    return () => {
      current = false;
    };
  }, [watchKey]);

  return useMemo(() => layerSourceResolver(sources, images), [sources, images]);
}
