import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { PAGE_LOCKED_STATUS, useStatusFlashing, withToolForStep } from "./statusFlashing";

// A store that behaves as the editor store does: it stores the key (the lock in place of a page
// outcome on a locked page) and tells its reporter about every key it stores.
function setup(locked: boolean) {
  const show = vi.fn();
  const { result } = renderHook(() => useStatusFlashing(show));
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

describe("withToolForStep", () => {
  const steps = ["welcome", "background", "text", "sfx", "layers", "save-export"];
  it.each([
    [0, undefined],
    [1, "upload"],
    [2, "text"],
    [3, "sfx"],
    [4, undefined],
    [9, undefined],
  ])("step %i switches the tool to %s", (index, tool) => {
    const setStep = vi.fn();
    const setTool = vi.fn();
    withToolForStep(setStep, (i) => steps[i], setTool)(index);
    expect(setStep).toHaveBeenCalledWith(index);
    expect(setTool.mock.calls).toEqual(tool ? [[tool]] : []);
  });

  it("ignores step ids that only look like keys of an object", () => {
    const setTool = vi.fn();
    withToolForStep(
      () => {},
      () => "constructor",
      setTool,
    )(0);
    expect(setTool).not.toHaveBeenCalled();
  });
});
