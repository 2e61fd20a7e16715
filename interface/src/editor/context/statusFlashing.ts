import { useCallback, useMemo, useRef } from "react";

export const PAGE_LOCKED_STATUS = "editor.status.pageLocked";
/** The host could not use the settings' file and kept it under another name. */
export const SETTINGS_DAMAGED_STATUS = "editor.status.settingsDamaged";
/** The settings' file is there but could not be read: it is left as it is and not written. */
export const SETTINGS_UNREADABLE_STATUS = "editor.status.settingsUnreadable";

/**
 * The store's status keys that also show as a flash message when reported through the editor
 * context; the features add theirs (`EditorFeature.flashedStatuses`).
 */
export const FLASHED_STATUSES: ReadonlySet<string> = new Set([
  PAGE_LOCKED_STATUS,
  "editor.status.pageLimitReached",
  "editor.status.textRequired",
]);

const NO_FEATURE_STATUSES: readonly string[] = [];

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
  /** The store's setters wrapped so that the keys of `FLASHED_STATUSES` and the features' flash. */
  wrapSetters: (source: StatusSource) => StatusSetters;
}

/**
 * Status flashing for one editor. A key reported through the wrapped setters flashes once, even
 * though the store also passes it on to `onStatusReported`. Both keep their identity while `show`
 * and the features' keys do (the flash's does; the assembly's list is made once), so the setters
 * wrapped once stay right.
 */
export function useStatusFlashing(
  show: (key: string) => void,
  featureStatuses: readonly string[] = NO_FEATURE_STATUSES,
): StatusFlashing {
  const throughSetter = useRef(false);
  const flashed = useMemo(() => new Set([...FLASHED_STATUSES, ...featureStatuses]), [featureStatuses]);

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
          if (flashed.has(key)) show(key);
        },
        setPageStatus: (key) => {
          const shown = source.pageLocked() ? PAGE_LOCKED_STATUS : key;
          report(source.setPageStatus, key);
          if (flashed.has(shown)) show(shown);
        },
      };
    },
    [show, flashed],
  );

  return useMemo(() => ({ onStatusReported, wrapSetters }), [onStatusReported, wrapSetters]);
}
