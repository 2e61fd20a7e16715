import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useLoadingVisibility, type LoadingInputs } from "./useLoadingVisibility";

const idle: LoadingInputs = { opening: false, pageId: "page-1", pending: false };

function setup() {
  const hook = renderHook((inputs: LoadingInputs) => useLoadingVisibility(inputs), { initialProps: idle });
  let now = 0;
  // One millisecond per step, so that every timer's state change renders before the next timer
  // fires, as it would in the page.
  const at = (time: number, inputs?: Partial<LoadingInputs>) => {
    for (; now < time; now += 1) {
      act(() => {
        vi.advanceTimersByTime(1);
      });
    }
    if (inputs) hook.rerender({ ...idle, ...inputs });
    return hook.result.current;
  };
  return { at, visible: () => hook.result.current, unmount: hook.unmount };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("useLoadingVisibility", () => {
  it("never shows for work shorter than the show delay", () => {
    const { at } = setup();
    expect(at(0, { opening: true })).toBe(false);
    expect(at(100, { opening: false })).toBe(false);
    expect(at(1000)).toBe(false);
  });

  it("shows at 120 ms and stays at least 320 ms", () => {
    const { at } = setup();
    at(0, { opening: true });
    expect(at(119)).toBe(false);
    expect(at(120)).toBe(true);
    expect(at(200, { opening: false })).toBe(true);
    expect(at(439)).toBe(true);
    expect(at(440)).toBe(false);
  });

  it("hides at once when the work outlasted the minimum", () => {
    const { at } = setup();
    at(0, { pending: true });
    expect(at(120)).toBe(true);
    at(1000, { pending: false });
    expect(at(1001)).toBe(false);
  });

  it("never shows for a page switch alone", () => {
    const { at } = setup();
    at(0, { pageId: "page-2" });
    expect(at(50)).toBe(false);
    at(60, { pageId: "page-3" });
    expect(at(1000)).toBe(false);
  });

  it("never shows for a page switch on a busy main thread", () => {
    // The page's content takes the thread past the show delay: the switch's end and the show
    // timer then fire back to back, before any render in between.
    const { at, visible } = setup();
    at(0, { pageId: "page-2" });
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(visible()).toBe(false);
  });

  it("still shows for work that outlasts a page switch on a busy main thread", () => {
    const { at, visible } = setup();
    at(0, { pageId: "page-2", pending: true });
    act(() => {
      vi.advanceTimersByTime(200);
    });
    expect(visible()).toBe(true);
  });

  it("keeps showing when work starts again before the hide", () => {
    const { at } = setup();
    at(0, { opening: true });
    at(200, { opening: false });
    at(300, { pending: true });
    expect(at(500)).toBe(true);
    at(600, { pending: false });
    expect(at(601)).toBe(false);
  });

  it("leaves no timer behind when unmounted", () => {
    const { at, unmount } = setup();
    at(0, { opening: true });
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
