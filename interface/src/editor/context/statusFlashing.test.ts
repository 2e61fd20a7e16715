import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { APP_COMPOSITION } from "../../app/appTesting";
import { PAGE_LOCKED_STATUS, useStatusFlashing } from "./statusFlashing";

// A store that behaves as the editor store does: it stores the key (the lock in place of a page
// outcome on a locked page) and tells its reporter about every key it stores.
function setup(locked: boolean) {
  const show = vi.fn();
  // With the statuses the application's features flash, beside the store's own.
  const { result } = renderHook(() => useStatusFlashing(show, APP_COMPOSITION.flashedStatuses));
  const store = {
    status: "editor.status.ready",
    locked,
    report(key: string) {
      store.status = key;
      result.current.onStatusReported(key);
    },
    setStatus: (key: string) => store.report(key),
    setPageStatus: (key: string) => store.report(store.locked ? PAGE_LOCKED_STATUS : key),
  };
  const setters = result.current.wrapSetters({
    setStatus: store.setStatus,
    setPageStatus: store.setPageStatus,
    pageLocked: () => store.locked,
  });
  return { show, store, setters };
}

describe("flashing status setters", () => {
  it.each([
    ["setStatus", false, "editor.status.pageAdded", "editor.status.pageAdded", []],
    [
      "setStatus",
      false,
      "editor.status.panelSplitFailed",
      "editor.status.panelSplitFailed",
      ["editor.status.panelSplitFailed"],
    ],
    [
      "setStatus",
      false,
      "editor.status.customTemplateLimit",
      "editor.status.customTemplateLimit",
      ["editor.status.customTemplateLimit"],
    ],
    [
      "setStatus",
      false,
      "editor.status.pageLimitReached",
      "editor.status.pageLimitReached",
      ["editor.status.pageLimitReached"],
    ],
    ["setStatus", true, "editor.status.pageAdded", "editor.status.pageAdded", []],
    ["setPageStatus", false, "editor.status.sfxInserted", "editor.status.sfxInserted", []],
    [
      "setPageStatus",
      false,
      "editor.status.allPanelsFilled",
      "editor.status.allPanelsFilled",
      ["editor.status.allPanelsFilled"],
    ],
    [
      "setPageStatus",
      false,
      "editor.status.textRequired",
      "editor.status.textRequired",
      ["editor.status.textRequired"],
    ],
    ["setPageStatus", true, "editor.status.sfxInserted", PAGE_LOCKED_STATUS, [PAGE_LOCKED_STATUS]],
    ["setPageStatus", true, "editor.status.panelLimitReached", PAGE_LOCKED_STATUS, [PAGE_LOCKED_STATUS]],
    ["setPageStatus", true, PAGE_LOCKED_STATUS, PAGE_LOCKED_STATUS, [PAGE_LOCKED_STATUS]],
  ] as const)("%s on a page locked=%s with %s stores %s and flashes %j", (setter, locked, key, status, flashed) => {
    const { show, store, setters } = setup(locked);
    setters[setter](key);
    expect(store.status).toBe(status);
    expect(show.mock.calls.map(([shown]) => shown)).toEqual(flashed);
  });

  it.each([
    ["editor.status.pageLimitReached", true],
    ["editor.status.textRequired", true],
    // An edit refused inside the store on a locked page reads as the lock without a flash.
    [PAGE_LOCKED_STATUS, false],
    ["editor.status.panelSplitFailed", false],
    ["editor.status.pageAdded", false],
  ])("the store's own report of %s flashes: %s", (key, flashes) => {
    const { show, store } = setup(false);
    store.report(key);
    expect(show).toHaveBeenCalledTimes(flashes ? 1 : 0);
  });
});
