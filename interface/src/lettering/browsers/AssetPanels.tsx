// The bodies of the three asset tools: the searchable lettering panel and the category browser of
// effects and bubbles, each with the recently used row of its kind.

import { ChevronLeft, Search } from "lucide-react";
import { memo, useEffect, useId, useMemo, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { ToolPanel } from "../../editor/frame/ToolPanel";
import type { RegistryAsset, RegistryCategory } from "../../packs";
import { AssetCardList } from "./AssetCards";
import { AssetGrid } from "./AssetGrid";
import { buildCategoryCards, categoriesOfTab, filterAssets, type AssetTab, type CategoryCard } from "./assetSearch";
import { useThumbnails } from "./thumbnails";
import { useAssetPicking, type AssetPicking, type PlaceAsset } from "./useAssetPicking";
import "../../styles/browsers.css";

/** Each panel shows at most this many of its kind's recent assets, in one grid row. */
export const RECENT_SHOWN = 4;

function RecentRow({ items, picking }: { items: readonly RegistryAsset[]; picking: AssetPicking }) {
  const { t } = useTranslation();
  const thumbnails = useThumbnails(items);
  return (
    <section className="tvk-sfx-tool-recent" aria-labelledby="tvk-sfx-recent-title">
      <h3 id="tvk-sfx-recent-title" className="tvk-sfx-list-title">
        {t("editor.sfx.recent")}
      </h3>
      <div className="tvk-sfx-recent tvk-asset-grid-row">
        <AssetCardList
          items={items}
          section="recent"
          thumbnails={thumbnails}
          picked={picking.picked}
          onActivate={picking.activateCard}
          onPlace={picking.placeFromPicker}
          onDismiss={picking.dismiss}
        />
      </div>
    </section>
  );
}

export function AssetSearchField({ value, onChange }: { value: string; onChange: (query: string) => void }) {
  const { t } = useTranslation();
  return (
    <label className="tvk-asset-search">
      <span className="tvk-icon tvk-icon-search" aria-hidden="true">
        <Search size={16} />
      </span>
      <input
        type="search"
        value={value}
        placeholder={t("editor.sfx.search")}
        aria-label={t("editor.sfx.search")}
        onChange={(event) => onChange(event.target.value)}
      />
    </label>
  );
}

export function CategoryFilter({
  tab,
  categories,
  value,
  onChange,
}: {
  tab: AssetTab;
  categories: readonly RegistryCategory[];
  value: string;
  onChange: (key: string) => void;
}) {
  const { t } = useTranslation();
  const id = useId();
  const own = categoriesOfTab(tab, categories);
  if (own.length === 0) return null;
  return (
    <div className="tvk-sfx-category-field">
      <label htmlFor={id}>{t("editor.sfx.categoryFilter")}</label>
      <select
        id={id}
        className="tvk-select tvk-sfx-category-filter"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      >
        <option value="">{t("editor.sfx.allCategories")}</option>
        {own.map((category) => (
          <option key={category.key} value={category.key}>
            {category.name}
          </option>
        ))}
      </select>
    </div>
  );
}

/** The tab's recent assets as its panels show them. */
function recentOfTab(recent: readonly RegistryAsset[], tab: AssetTab): RegistryAsset[] {
  return recent.filter((asset) => asset.category === tab).slice(0, RECENT_SHOWN);
}

export interface SearchableAssetPanelProps {
  tab: AssetTab;
  assets: readonly RegistryAsset[];
  categories: readonly RegistryCategory[];
  place: PlaceAsset;
}

export const SearchableAssetPanel = memo(function SearchableAssetPanel({
  tab,
  assets,
  categories,
  place,
}: SearchableAssetPanelProps) {
  const { t } = useTranslation();
  const [query, setQuery] = useState("");
  const [categoryKey, setCategoryKey] = useState("");
  const picking = useAssetPicking(assets, place);
  const { dismiss } = picking;

  useEffect(() => {
    setQuery("");
    setCategoryKey("");
    dismiss();
  }, [tab, dismiss]);

  const shown = useMemo(() => filterAssets(tab, assets, categoryKey, query), [tab, assets, categoryKey, query]);
  const recent = recentOfTab(picking.recent, tab);
  const showRecent = recent.length > 0 && query === "" && categoryKey === "";
  return (
    <div className="tvk-sfx-tool">
      <AssetSearchField value={query} onChange={setQuery} />
      <CategoryFilter tab={tab} categories={categories} value={categoryKey} onChange={setCategoryKey} />
      {showRecent ? <RecentRow items={recent} picking={picking} /> : null}
      <h3 className="tvk-sfx-list-title">{t("editor.sfx.listTitle", { name: t(`editor.rail.${tab}`) })}</h3>
      <AssetGrid
        items={shown}
        picked={picking.picked}
        onActivate={picking.activateCard}
        onPlace={picking.placeFromPicker}
        onDismiss={dismiss}
      />
    </div>
  );
});

const TILE_THUMBNAILS = 6;

export function CategoryCards({ cards, onOpen }: { cards: readonly CategoryCard[]; onOpen: (key: string) => void }) {
  const { t } = useTranslation();
  const tileItems = useMemo(() => cards.flatMap((card) => card.items.slice(0, TILE_THUMBNAILS)), [cards]);
  const thumbnails = useThumbnails(tileItems);
  return (
    <div className="tvk-category-cards" role="list" aria-label={t("editor.category.list")}>
      {cards.map((card) => (
        <div key={card.key} role="listitem">
          <button
            type="button"
            className="tvk-category-card"
            data-category-key={card.key}
            onClick={() => onOpen(card.key)}
          >
            <span className="tvk-category-card-tile">
              {card.items.slice(0, TILE_THUMBNAILS).map((asset) => {
                const src = thumbnails.get(asset.key);
                return (
                  <span key={asset.key} className="tvk-category-card-thumb">
                    {src ? <img src={src} alt="" draggable={false} /> : null}
                  </span>
                );
              })}
            </span>
            <span className="tvk-category-card-name">{card.name}</span>
          </button>
        </div>
      ))}
    </div>
  );
}

export interface CategoryBrowserProps {
  tab: AssetTab;
  title: string;
  tutorialTarget: string;
  assets: readonly RegistryAsset[];
  categories: readonly RegistryCategory[];
  place: PlaceAsset;
  tailRow?: ReactNode;
}

export const CategoryBrowser = memo(function CategoryBrowser({
  tab,
  title,
  tutorialTarget,
  assets,
  categories,
  place,
  tailRow,
}: CategoryBrowserProps) {
  const { t } = useTranslation();
  const [openKey, setOpenKey] = useState<string | null>(null);
  const picking = useAssetPicking(assets, place);
  const { dismiss } = picking;

  useEffect(() => {
    setOpenKey(null);
    dismiss();
  }, [tab, dismiss]);

  const otherName = t("editor.category.other");
  const cards = useMemo(
    () => buildCategoryCards(tab, assets, categories, otherName),
    [tab, assets, categories, otherName],
  );
  const openCard = cards.find((card) => card.key === openKey) ?? null;
  const recent = recentOfTab(picking.recent, tab);
  const close = () => {
    setOpenKey(null);
    dismiss();
  };
  const heading = openCard ? (
    <span className="tvk-category-heading">
      <button
        type="button"
        className="tvk-category-back"
        aria-label={t("editor.category.back")}
        title={t("editor.category.back")}
        onClick={close}
      >
        <span className="tvk-icon tvk-icon-chevron-back" aria-hidden="true">
          <ChevronLeft size={18} />
        </span>
        {openCard.name}
      </button>
      <span className="tvk-category-title">{title}</span>
    </span>
  ) : undefined;
  const gridHandlers = {
    picked: picking.picked,
    onActivate: picking.activateCard,
    onPlace: picking.placeFromPicker,
    onDismiss: dismiss,
  };

  return (
    <ToolPanel title={title} heading={heading} tutorialTarget={tutorialTarget}>
      <div className="tvk-sfx-tool tvk-category-tool">
        {tailRow}
        {!openCard && recent.length > 0 ? <RecentRow items={recent} picking={picking} /> : null}
        <h3 className="tvk-sfx-list-title">{t("editor.sfx.listTitle", { name: openCard ? openCard.name : title })}</h3>
        {openCard ? (
          <AssetGrid items={openCard.items} {...gridHandlers} />
        ) : cards.length > 0 ? (
          <CategoryCards cards={cards} onOpen={setOpenKey} />
        ) : (
          <AssetGrid items={assets.filter((asset) => asset.category === tab)} {...gridHandlers} />
        )}
      </div>
    </ToolPanel>
  );
});
