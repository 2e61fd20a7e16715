import { useCallback, useMemo, useRef } from "react";

export const PAGE_LOCKED_STATUS = "editor.status.pageLocked";
/** The host could not use a store's file and kept it under another name. */
export const SETTINGS_DAMAGED_STATUS = "editor.status.settingsDamaged";
export const PRESETS_DAMAGED_STATUS = "editor.status.presetsDamaged";
export const TEMPLATES_DAMAGED_STATUS = "editor.status.templatesDamaged";
/** A store's file is there but could not be read: it is left as it is and not written. */
export const SETTINGS_UNREADABLE_STATUS = "editor.status.settingsUnreadable";
export const PRESETS_UNREADABLE_STATUS = "editor.status.presetsUnreadable";
export const TEMPLATES_UNREADABLE_STATUS = "editor.status.templatesUnreadable";
/** A custom template that did not reach its file must not pass for saved. */
export const TEMPLATES_SAVE_FAILED_STATUS = "editor.status.templatesSaveFailed";

/** The status keys that also show as a flash message when reported through the editor context. */
export const FLASHED_STATUSES: ReadonlySet<string> = new Set([
  PAGE_LOCKED_STATUS,
  "editor.status.allPanelsFilled",
  "editor.status.pageLimitReached",
  "editor.status.textRequired",
  "editor.status.panelLimitReached",
  "editor.status.panelSplitFailed",
  "editor.status.customTemplateLimit",
  // The author must know that the illustration is smaller than the picture chosen.
  "editor.status.backgroundScaled",
  TEMPLATES_SAVE_FAILED_STATUS,
]);

/**
 * Outcomes that flash whichever operation reports them, the store's own ones included: the user
 * pressed something and nothing happened, so the reason must be seen.
 */
export const ALWAYS_FLASHED_STATUSES: ReadonlySet<string> = new Set([
  "editor.status.pageLimitReached",
  "editor.status.textRequired",
]);

export interface StatusSetters {
  setStatus: (key: string) => void;
  setPageStatus: (key: string) => void;
}

/** What the flashing setters need to know of the store besides its setters. */
export interface StatusSource extends StatusSetters {
  /** Whether the active page is locked; the store then reports every page outcome as the lock. */
  pageLocked: () => boolean;
}

export interface StatusFlashing {
  /** Give to the store: it hears every status the store stores, however it was reported. */
  onStatusReported: (key: string) => void;
  /** The store's setters wrapped so that the keys of `FLASHED_STATUSES` flash. */
  wrapSetters: (source: StatusSource) => StatusSetters;
}

/**
 * Status flashing for one editor. A key reported through the wrapped setters flashes once, even
 * though the store also passes it on to `onStatusReported`. Both keep their identity while `show`
 * does (the flash's does), so the setters wrapped once stay right.
 */
export function useStatusFlashing(show: (key: string) => void): StatusFlashing {
  const throughSetter = useRef(false);

  const onStatusReported = useCallback(
    (key: string) => {
      if (!throughSetter.current && ALWAYS_FLASHED_STATUSES.has(key)) show(key);
    },
    [show],
  );

  const wrapSetters = useCallback(
    (source: StatusSource): StatusSetters => {
      const report = (set: (key: string) => void, key: string) => {
        throughSetter.current = true;
        try {
          set(key);
        } finally {
          throughSetter.current = false;
        }
      };
      return {
        setStatus: (key) => {
          report(source.setStatus, key);
          if (FLASHED_STATUSES.has(key)) show(key);
        },
        setPageStatus: (key) => {
          const shown = source.pageLocked() ? PAGE_LOCKED_STATUS : key;
          report(source.setPageStatus, key);
          if (FLASHED_STATUSES.has(shown)) show(shown);
        },
      };
    },
    [show],
  );

  return useMemo(() => ({ onStatusReported, wrapSetters }), [onStatusReported, wrapSetters]);
}
