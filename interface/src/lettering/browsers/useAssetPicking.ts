// Clicking a card: an asset with only vertical artwork is placed at once; one with a horizontal
// variant opens its orientation popover first.

import { useCallback, useState } from "react";
import type { AssetOrientation, RegistryAsset } from "../../packs";
import { useRecentAssets } from "./recentAssets";

export type CardSection = "list" | "recent";

export interface PickedCard {
  key: string;
  section: CardSection;
}

export type PlaceAsset = (asset: RegistryAsset, orientation: AssetOrientation) => void;

export interface AssetPicking {
  recent: RegistryAsset[];
  picked: PickedCard | null;
  activateCard: (asset: RegistryAsset, section: CardSection) => void;
  placeFromPicker: (asset: RegistryAsset, orientation: AssetOrientation) => void;
  dismiss: () => void;
}

export function useAssetPicking(assets: readonly RegistryAsset[], place: PlaceAsset): AssetPicking {
  const { recent, recordRecent } = useRecentAssets(assets);
  const [picked, setPicked] = useState<PickedCard | null>(null);

  // Recorded as soon as the placing has started: a placing that fails was still chosen.
  const placeAndRecord = useCallback(
    (asset: RegistryAsset, orientation: AssetOrientation) => {
      place(asset, orientation);
      recordRecent(asset);
    },
    [place, recordRecent],
  );

  const activateCard = useCallback(
    (asset: RegistryAsset, section: CardSection) => {
      if (!asset.hasHorizontal) {
        placeAndRecord(asset, "vertical");
        return;
      }
      setPicked((current) =>
        current?.key === asset.key && current.section === section ? null : { key: asset.key, section },
      );
    },
    [placeAndRecord],
  );

  const placeFromPicker = useCallback(
    (asset: RegistryAsset, orientation: AssetOrientation) => {
      placeAndRecord(asset, orientation);
      setPicked(null);
    },
    [placeAndRecord],
  );

  const dismiss = useCallback(() => setPicked(null), []);
  return { recent, picked, activateCard, placeFromPicker, dismiss };
}
