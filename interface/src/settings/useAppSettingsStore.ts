import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { DEFAULT_APP_SETTINGS, readAppSettings, writeAppSettings, type AppSettings } from "./appSettings";

export interface AppSettingsStore {
  settings: AppSettings;
  /** True once the first read has finished, whether or not it succeeded. */
  loaded: boolean;
  update: (patch: Partial<AppSettings>) => void;
}

/**
 * The page's one settings store. It reads the host's file once; a failed read keeps the defaults.
 * Every change is written whole without waiting, and a failed write is ignored: the settings
 * only shape the look and the defaults of new projects.
 */
export function useAppSettingsStore(): AppSettingsStore {
  const [settings, setSettings] = useState<AppSettings>(DEFAULT_APP_SETTINGS);
  const [loaded, setLoaded] = useState(false);
  // Several updates in one event build on each other, not on the last rendered record.
  const latest = useRef(settings);
  const readStarted = useRef(false);
  const alive = useRef(true);

  useEffect(() => {
    alive.current = true;
    // A development double effect must not read twice: the second answer could overwrite a change.
    if (!readStarted.current) {
      readStarted.current = true;
      readAppSettings()
        .then((read) => {
          if (!alive.current) return;
          latest.current = read;
          setSettings(read);
        })
        .catch(() => {})
        .finally(() => {
          if (alive.current) setLoaded(true);
        });
    }
    return () => {
      alive.current = false;
    };
  }, []);

  const update = useCallback((patch: Partial<AppSettings>) => {
    const next = { ...latest.current, ...patch };
    latest.current = next;
    setSettings(next);
    writeAppSettings(next).catch(() => {});
  }, []);

  return useMemo(() => ({ settings, loaded, update }), [settings, loaded, update]);
}
