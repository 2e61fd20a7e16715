import { useEffect } from "react";
import type { StoreNotice } from "../../shared/usePersistedRecord";

interface NoticedStore {
  notice: StoreNotice | null;
  acknowledgeNotice: () => void;
}

/**
 * What a store has to tell about its host file is told once: in the status line, and as a notice
 * that waits its turn behind the others, so that several stores in trouble at once are each seen.
 */
export function useStoreNotice(
  store: NoticedStore,
  statuses: Readonly<Record<StoreNotice, string>>,
  setStatus: (key: string) => void,
  announce: (key: string) => void,
): void {
  useEffect(() => {
    if (store.notice === null) return;
    setStatus(statuses[store.notice]);
    announce(statuses[store.notice]);
    store.acknowledgeNotice();
  }, [store, statuses, setStatus, announce]);
}
