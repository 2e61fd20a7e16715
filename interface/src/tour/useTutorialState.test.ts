import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TUTORIAL_COMPLETED_KEY, useTutorialState } from "./useTutorialState";

beforeEach(() => window.localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("useTutorialState", () => {
  it.each([
    ["no flag", null, true],
    ['"true"', "true", false],
    ['"TRUE"', "TRUE", true],
    ['"1"', "1", true],
    ["an empty value", "", true],
  ])("with %s stored, opens at start: %s", (_, stored, opens) => {
    if (stored !== null) window.localStorage.setItem(TUTORIAL_COMPLETED_KEY, stored);
    const { result } = renderHook(() => useTutorialState());
    expect([result.current.open, result.current.step]).toEqual([opens, 0]);
  });

  it("opens when the storage cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new Error("SecurityError");
    });
    expect(renderHook(() => useTutorialState()).result.current.open).toBe(true);
  });

  it("completing stores the flag, closes and goes back to the first step; restarting keeps the flag", () => {
    const { result } = renderHook(() => useTutorialState());
    act(() => result.current.setStep(3));
    act(() => result.current.complete());
    expect([result.current.open, result.current.step]).toEqual([false, 0]);
    expect(window.localStorage.getItem(TUTORIAL_COMPLETED_KEY)).toBe("true");

    act(() => result.current.setStep(4));
    act(() => result.current.restart());
    expect([result.current.open, result.current.step]).toEqual([true, 0]);
    expect(window.localStorage.getItem(TUTORIAL_COMPLETED_KEY)).toBe("true");
    // The next start stays closed.
    expect(renderHook(() => useTutorialState()).result.current.open).toBe(false);
  });

  it("closes even when the flag cannot be stored", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    const { result } = renderHook(() => useTutorialState());
    act(() => result.current.complete());
    expect(result.current.open).toBe(false);
    expect(renderHook(() => useTutorialState()).result.current.open).toBe(true);
  });
});
