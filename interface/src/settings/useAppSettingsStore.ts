import { useCallback, useMemo } from "react";
import { usePersistedRecord } from "../shared/usePersistedRecord";
import { DEFAULT_APP_SETTINGS, readAppSettings, writeAppSettings, type AppSettings } from "./appSettings";

export interface AppSettingsStore {
  settings: AppSettings;
  /** True once the first read has finished, whether or not it succeeded. */
  loaded: boolean;
  /** The host kept an unreadable settings file aside; the page tells the user once, then acknowledges. */
  damaged: boolean;
  acknowledgeDamaged: () => void;
  update: (patch: Partial<AppSettings>) => void;
}

/**
 * The page's one settings store. It reads the host's file once; a failed read keeps the defaults.
 * Every change is written whole without waiting, and a failed write is ignored: the settings
 * only shape the look and the defaults of new projects.
 */
export function useAppSettingsStore(): AppSettingsStore {
  const { record: settings, loaded, damaged, acknowledgeDamaged, change } = usePersistedRecord(
    DEFAULT_APP_SETTINGS,
    readAppSettings,
    writeAppSettings,
  );
  const update = useCallback((patch: Partial<AppSettings>) => void change((current) => ({ ...current, ...patch })), [change]);
  return useMemo(
    () => ({ settings, loaded, damaged, acknowledgeDamaged, update }),
    [settings, loaded, damaged, acknowledgeDamaged, update],
  );
}
