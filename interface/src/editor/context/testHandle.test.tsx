import { renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { EditorContext } from "./EditorContext";
import { useTestHandle } from "./testHandle";

afterEach(() => {
  delete window.__brindlework;
  delete window.__brindleworkEditor;
});

const bridge = (automation: boolean | undefined) => ({
  invoke: vi.fn(),
  listen: vi.fn(),
  ...(automation === undefined ? {} : { automation }),
});

describe("the test handle", () => {
  it("follows the latest context in automation mode and goes with the editor", () => {
    window.__brindlework = bridge(true);
    const first = { loading: false } as EditorContext;
    const second = { loading: true } as EditorContext;
    const { rerender, unmount } = renderHook(({ context }) => useTestHandle(context), {
      initialProps: { context: first },
    });
    expect(window.__brindleworkEditor).toBe(first);
    rerender({ context: second });
    expect(window.__brindleworkEditor).toBe(second);
    unmount();
    expect(window.__brindleworkEditor).toBeUndefined();
  });

  it.each([false, undefined])("publishes nothing on a normal start (automation %s)", (automation) => {
    window.__brindlework = bridge(automation);
    renderHook(() => useTestHandle({} as EditorContext));
    expect("__brindleworkEditor" in window).toBe(false);
  });
});
