// The main grid of a browser: rows of four cards, virtualised so that a pack of thousands of assets
// renders only the rows in view; thumbnails are asked for those rows only.

import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef } from "react";
import { useTranslation } from "react-i18next";
import type { RegistryAsset } from "../../packs";
import { AssetCardList, type CardHandlers } from "./AssetCards";
import { useThumbnails } from "./thumbnails";
import type { PickedCard } from "./useAssetPicking";

export const CARDS_PER_ROW = 4;
export const CARD_HEIGHT = 130;
export const CARD_GAP = 5;
export const ROW_PITCH = CARD_HEIGHT + CARD_GAP;
const OVERSCAN_ROWS = 4;
// Until the grid has been measured.
const ASSUMED_VIEWPORT = { width: 415, height: 768 };

export interface AssetGridProps extends CardHandlers {
  items: readonly RegistryAsset[];
  picked: PickedCard | null;
}

export function AssetGrid({ items, picked, ...handlers }: AssetGridProps) {
  const { t } = useTranslation();
  const scroller = useRef<HTMLDivElement>(null);
  const rowCount = Math.ceil(items.length / CARDS_PER_ROW);
  const virtualizer = useVirtualizer({
    count: rowCount,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_PITCH,
    overscan: OVERSCAN_ROWS,
    initialRect: ASSUMED_VIEWPORT,
  });
  const rows = virtualizer.getVirtualItems();
  const shownItems = rows.flatMap((row) => items.slice(row.index * CARDS_PER_ROW, (row.index + 1) * CARDS_PER_ROW));
  const thumbnails = useThumbnails(shownItems);

  if (items.length === 0) return <p className="tvk-sfx-empty">{t("editor.sfx.empty")}</p>;
  return (
    <div ref={scroller} className="tvk-asset-grid" role="list" aria-label={t("editor.sfx.title")}>
      <div className="tvk-asset-grid-inner" style={{ height: virtualizer.getTotalSize() }}>
        {rows.map((row) => (
          <div
            key={row.key}
            className="tvk-asset-grid-row"
            role="listitem"
            style={{ transform: `translateY(${row.index * ROW_PITCH}px)` }}
          >
            <AssetCardList
              items={items.slice(row.index * CARDS_PER_ROW, (row.index + 1) * CARDS_PER_ROW)}
              section="list"
              thumbnails={thumbnails}
              picked={picked}
              {...handlers}
            />
          </div>
        ))}
      </div>
    </div>
  );
}
