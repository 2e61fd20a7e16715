import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import i18next from "i18next";
import { I18nextProvider, initReactI18next } from "react-i18next";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { FlashView } from "./FlashView";
import { FLASH_DURATION_MS, useFlash, type FlashMessage } from "./useFlash";

const i18n = i18next.createInstance();

beforeAll(async () => {
  await i18n.use(initReactI18next).init({
    lng: "en",
    resources: {
      en: {
        translation: {
          common: { dismiss: "Dismiss" },
          editor: { status: { pageLocked: "This page is locked", panelSplitFailed: "The panel cannot be split here" } },
        },
      },
    },
    interpolation: { escapeValue: false },
  });
});

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

describe("useFlash", () => {
  it("shows a message for the full duration", () => {
    const { result } = renderHook(() => useFlash());
    act(() => result.current.show("editor.status.pageLocked"));
    expect(result.current.flash).toEqual({ id: 1, messageKey: "editor.status.pageLocked" });
    advance(FLASH_DURATION_MS - 1);
    expect(result.current.flash).not.toBeNull();
    advance(1);
    expect(result.current.flash).toBeNull();
  });

  it("replaces the first message and restarts the timer from the second call", () => {
    const { result } = renderHook(() => useFlash());
    act(() => result.current.show("editor.status.pageLocked"));
    advance(1000);
    act(() => result.current.show("editor.status.panelSplitFailed"));
    expect(result.current.flash).toEqual({ id: 2, messageKey: "editor.status.panelSplitFailed" });
    advance(2599);
    expect(result.current.flash?.messageKey).toBe("editor.status.panelSplitFailed");
    advance(1);
    expect(result.current.flash).toBeNull();
  });

  it("dismisses at once and cancels the timer", () => {
    const { result } = renderHook(() => useFlash());
    act(() => result.current.show("editor.status.pageLocked"));
    act(() => result.current.dismiss());
    expect(result.current.flash).toBeNull();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("shows announced notices one after another, each for the full duration, around a message shown meanwhile", () => {
    const { result } = renderHook(() => useFlash());
    const key = () => result.current.flash?.messageKey ?? null;
    act(() => {
      result.current.announce("editor.status.settingsDamaged");
      result.current.announce("editor.status.presetsDamaged");
      result.current.announce("editor.status.templatesUnreadable");
    });
    expect(key()).toBe("editor.status.settingsDamaged");
    advance(FLASH_DURATION_MS);
    expect(key()).toBe("editor.status.presetsDamaged");
    // A message shown now goes first; the notice it interrupted is shown again, whole, after it.
    advance(1000);
    act(() => result.current.show("editor.status.pageLocked"));
    expect(key()).toBe("editor.status.pageLocked");
    advance(FLASH_DURATION_MS);
    expect(key()).toBe("editor.status.presetsDamaged");
    act(() => result.current.dismiss());
    expect(key()).toBe("editor.status.templatesUnreadable");
    advance(FLASH_DURATION_MS - 1);
    expect(key()).toBe("editor.status.templatesUnreadable");
    advance(1);
    expect(key()).toBeNull();
  });

  it("cancels its timer when removed", () => {
    const { result, unmount } = renderHook(() => useFlash());
    act(() => result.current.show("editor.status.pageLocked"));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("FlashView", () => {
  function view(flash: FlashMessage | null, onDismiss = vi.fn()) {
    return render(
      <I18nextProvider i18n={i18n}>
        <FlashView flash={flash} onDismiss={onDismiss} />
      </I18nextProvider>,
    );
  }

  it("renders nothing without a message", () => {
    const { container } = view(null);
    expect(container.innerHTML).toBe("");
  });

  it("shows the translated message with a hidden icon and a labelled dismiss button", () => {
    const onDismiss = vi.fn();
    view({ id: 1, messageKey: "editor.status.pageLocked" }, onDismiss);
    const status = screen.getByRole("status");
    expect(status.className).toBe("tvk-flash");
    expect(status.getAttribute("aria-live")).toBe("polite");
    expect(status.textContent).toContain("This page is locked");
    expect(status.querySelector(".tvk-flash-icon")?.getAttribute("aria-hidden")).toBe("true");
    act(() => screen.getByRole("button", { name: "Dismiss" }).click());
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it("renders a new element for every message, even of the same key", () => {
    const { rerender } = view({ id: 1, messageKey: "editor.status.pageLocked" });
    const first = screen.getByRole("status");
    rerender(
      <I18nextProvider i18n={i18n}>
        <FlashView flash={{ id: 2, messageKey: "editor.status.pageLocked" }} onDismiss={() => {}} />
      </I18nextProvider>,
    );
    const second = screen.getByRole("status");
    expect(second).not.toBe(first);
    expect(first.isConnected).toBe(false);
  });
});
