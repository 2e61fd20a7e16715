import { useCallback, useMemo } from "react";
import { usePersistedRecord, type StoreNotice } from "../shared/usePersistedRecord";
import { DEFAULT_APP_SETTINGS, readAppSettings, writeAppSettings, type AppSettings } from "./appSettings";

export interface AppSettingsStore {
  settings: AppSettings;
  /** True once the first read has finished, whether or not it succeeded. */
  loaded: boolean;
  /** What the page tells the user once about the settings file, then acknowledges. */
  notice: StoreNotice | null;
  acknowledgeNotice: () => void;
  update: (patch: Partial<AppSettings>) => void;
}

/**
 * The page's one settings store. It reads the host's file once; a failed read keeps the defaults
 * (and a file that could not be read is not written). Every change is written whole without
 * waiting, and a failed write is ignored: the settings only shape the look and the defaults of new
 * projects.
 */
export function useAppSettingsStore(): AppSettingsStore {
  const {
    record: settings,
    loaded,
    notice,
    acknowledgeNotice,
    change,
  } = usePersistedRecord(DEFAULT_APP_SETTINGS, readAppSettings, writeAppSettings);
  const update = useCallback(
    (patch: Partial<AppSettings>) => void change((current) => ({ ...current, ...patch })),
    [change],
  );
  return useMemo(
    () => ({ settings, loaded, notice, acknowledgeNotice, update }),
    [settings, loaded, notice, acknowledgeNotice, update],
  );
}
