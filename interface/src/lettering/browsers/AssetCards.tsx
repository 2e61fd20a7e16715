// The cards of the asset browsers: a thumbnail, the name and a hint; a card whose asset has a
// horizontal variant anchors the popover that asks for the orientation.

import * as PopoverPrimitive from "@radix-ui/react-popover";
import { useTranslation } from "react-i18next";
import type { AssetOrientation, RegistryAsset } from "../../packs";
import { useHorizontalPreview } from "./thumbnails";
import type { CardSection, PickedCard } from "./useAssetPicking";

export interface CardHandlers {
  onActivate: (asset: RegistryAsset, section: CardSection) => void;
  onPlace: (asset: RegistryAsset, orientation: AssetOrientation) => void;
  onDismiss: () => void;
}

function Thumbnail({ src }: { src: string | undefined }) {
  return <span className="tvk-sfx-thumb">{src ? <img src={src} alt="" draggable={false} /> : null}</span>;
}

export function OrientationPicker({
  asset,
  verticalSrc,
  onPlace,
}: {
  asset: RegistryAsset;
  verticalSrc: string | undefined;
  onPlace: CardHandlers["onPlace"];
}) {
  const { t } = useTranslation();
  const horizontalSrc = useHorizontalPreview(asset);
  return (
    <div className="tvk-sfx-orientation-options">
      <button
        type="button"
        className="tvk-sfx-orientation-option"
        data-orientation="vertical"
        onClick={() => onPlace(asset, "vertical")}
      >
        <Thumbnail src={verticalSrc} />
        {t("editor.sfx.orientationVertical")}
      </button>
      <button
        type="button"
        className="tvk-sfx-orientation-option"
        data-orientation="horizontal"
        disabled={horizontalSrc === undefined}
        onClick={() => onPlace(asset, "horizontal")}
      >
        <Thumbnail src={horizontalSrc} />
        {t("editor.sfx.orientationHorizontal")}
      </button>
    </div>
  );
}

export interface AssetCardProps extends CardHandlers {
  asset: RegistryAsset;
  section: CardSection;
  thumbnail: string | undefined;
  selected: boolean;
}

export function AssetCard({ asset, section, thumbnail, selected, onActivate, onPlace, onDismiss }: AssetCardProps) {
  const { t } = useTranslation();
  const anchor = `${section}/${asset.key}`;
  const body = (
    <div
      className={`tvk-sfx-card${selected ? " is-selected" : ""}`}
      data-sfx-anchor={anchor}
      data-asset-key={asset.key}
    >
      <button
        type="button"
        className="tvk-sfx-card-select"
        aria-pressed={asset.hasHorizontal ? selected : undefined}
        onClick={() => onActivate(asset, section)}
      >
        <Thumbnail src={thumbnail} />
        <span className="tvk-sfx-card-name">{asset.name}</span>
        <span className="tvk-sfx-card-hint">{t(asset.hasHorizontal ? "editor.sfx.pick" : "editor.sfx.place")}</span>
      </button>
    </div>
  );
  if (!asset.hasHorizontal) return body;
  return (
    <PopoverPrimitive.Root open={selected} onOpenChange={(open) => (open ? undefined : onDismiss())}>
      <PopoverPrimitive.Anchor asChild>{body}</PopoverPrimitive.Anchor>
      {selected ? (
        <PopoverPrimitive.Portal>
          <PopoverPrimitive.Content
            className="popover-content tvk-sfx-orientation-pop"
            side="bottom"
            sideOffset={4}
            collisionPadding={8}
            aria-label={t("editor.sfx.orientationSelect")}
            onOpenAutoFocus={(event) => event.preventDefault()}
            onCloseAutoFocus={(event) => event.preventDefault()}
            onPointerDownOutside={(event) => {
              // A press on the card itself is its click's to toggle.
              const target = event.target as Element | null;
              if (target?.closest?.(`[data-sfx-anchor="${CSS.escape(anchor)}"]`)) event.preventDefault();
            }}
            onFocusOutside={(event) => event.preventDefault()}
          >
            <OrientationPicker asset={asset} verticalSrc={thumbnail} onPlace={onPlace} />
          </PopoverPrimitive.Content>
        </PopoverPrimitive.Portal>
      ) : null}
    </PopoverPrimitive.Root>
  );
}

export interface AssetCardListProps extends CardHandlers {
  items: readonly RegistryAsset[];
  section: CardSection;
  thumbnails: ReadonlyMap<string, string>;
  picked: PickedCard | null;
}

export function AssetCardList({ items, section, thumbnails, picked, ...handlers }: AssetCardListProps) {
  return (
    <>
      {items.map((asset) => (
        <AssetCard
          key={asset.key}
          asset={asset}
          section={section}
          thumbnail={thumbnails.get(asset.key)}
          selected={picked?.key === asset.key && picked.section === section}
          {...handlers}
        />
      ))}
    </>
  );
}
