// The font picker of the text tool and the bar: a trigger in the current family, a searchable list
// with the user's favourites first and a star to mark them, and a reload button.

import { RefreshCw, Star } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Popover, PopoverContent, PopoverTrigger } from "../../shared/popover";
import { quoteFontFamily } from "../fontFamily";

export interface FontPickerProps {
  value: string;
  fonts: readonly string[];
  favorites?: readonly string[];
  onChange: (family: string) => void;
  onReload: () => void;
  onToggleFavorite?: (family: string) => void;
}

export interface FontGroups {
  favorites: string[];
  others: string[];
}

/** The families the query finds, in list order, split into favourites and the rest. */
export function groupFonts(fonts: readonly string[], favorites: readonly string[], query: string): FontGroups {
  const needle = query.trim().toLocaleLowerCase();
  const matching = needle === "" ? fonts : fonts.filter((family) => family.toLocaleLowerCase().includes(needle));
  const starred = new Set(favorites);
  return {
    favorites: matching.filter((family) => starred.has(family)),
    others: matching.filter((family) => !starred.has(family)),
  };
}

export function FontPicker({ value, fonts, favorites = [], onChange, onReload, onToggleFavorite }: FontPickerProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const groups = groupFonts(fonts, favorites, query);
  const setOpenAndClear = (next: boolean) => {
    setOpen(next);
    if (!next) setQuery("");
  };
  const starred = new Set(favorites);

  const option = (family: string) => (
    <li key={family} className="tvk-font-option-row">
      <button
        type="button"
        role="option"
        aria-selected={family === value}
        className={`tvk-font-option${family === value ? " is-selected" : ""}`}
        style={{ fontFamily: quoteFontFamily(family) }}
        onClick={() => {
          onChange(family);
          setOpenAndClear(false);
        }}
      >
        {family}
      </button>
      {onToggleFavorite ? (
        <button
          type="button"
          className={`tvk-font-star${starred.has(family) ? " is-on" : ""}`}
          aria-pressed={starred.has(family)}
          aria-label={`${t(starred.has(family) ? "editor.text.unfavoriteFont" : "editor.text.favoriteFont")}: ${family}`}
          title={t(starred.has(family) ? "editor.text.unfavoriteFont" : "editor.text.favoriteFont")}
          onClick={() => onToggleFavorite(family)}
        >
          <Star size={14} aria-hidden="true" fill={starred.has(family) ? "currentColor" : "none"} />
        </button>
      ) : null}
    </li>
  );

  return (
    <div className="tvk-font-row">
      <Popover open={open} onOpenChange={setOpenAndClear}>
        <PopoverTrigger asChild>
          <button
            type="button"
            className="tvk-font-trigger"
            aria-label={`${t("editor.text.font")}: ${value}`}
            style={{ fontFamily: quoteFontFamily(value) }}
          >
            {value}
          </button>
        </PopoverTrigger>
        <PopoverContent className="tvk-font-popover" align="start" sideOffset={5}>
          <input
            type="search"
            className="tvk-font-search"
            autoFocus
            aria-label={t("editor.text.fontSearch")}
            placeholder={t("editor.text.fontSearchPlaceholder")}
            value={query}
            onChange={(event) => setQuery(event.target.value)}
          />
          {groups.favorites.length + groups.others.length === 0 ? (
            <p className="tvk-font-empty">{t("editor.text.fontSearchEmpty")}</p>
          ) : (
            <div className="tvk-font-list" role="listbox" aria-label={t("editor.text.font")}>
              {groups.favorites.length > 0 ? (
                <>
                  <h4 className="tvk-font-group">{t("editor.text.favoriteFonts")}</h4>
                  <ul>{groups.favorites.map(option)}</ul>
                  <h4 className="tvk-font-group">{t("editor.text.allFonts")}</h4>
                </>
              ) : null}
              <ul>{groups.others.map(option)}</ul>
            </div>
          )}
        </PopoverContent>
      </Popover>
      <button
        type="button"
        className="tvk-font-reload"
        aria-label={t("editor.text.reloadFonts")}
        title={t("editor.text.reloadFonts")}
        onClick={onReload}
      >
        <RefreshCw size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
