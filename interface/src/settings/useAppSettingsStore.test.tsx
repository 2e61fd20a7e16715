import { act, renderHook, waitFor } from "@testing-library/react";
import { StrictMode, type ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeHost, removeFakeHost } from "../shared/testing/fakeHost";
import { DEFAULT_APP_SETTINGS } from "./appSettings";
import { useAppSettingsStore } from "./useAppSettingsStore";

const strict = ({ children }: { children: ReactNode }) => <StrictMode>{children}</StrictMode>;

afterEach(removeFakeHost);

describe("useAppSettingsStore", () => {
  it("starts with the defaults and not loaded", () => {
    installFakeHost({ read_app_settings: () => new Promise(() => {}) });
    const { result } = renderHook(() => useAppSettingsStore());
    expect(result.current.settings).toEqual({
      theme: "light",
      canvasBackground: "light",
      canvasGrid: false,
      defaultPaper: "B5",
      defaultGutterMm: 5,
      previewSpread: true,
      previewLayout: "paged",
    });
    expect(result.current.loaded).toBe(false);
  });

  it("reads the stored settings once, even under development double effects", async () => {
    const host = installFakeHost({
      read_app_settings: () => ({ ...DEFAULT_APP_SETTINGS, canvasGrid: true, defaultPaper: "A4", extra: 1 }),
    });
    const { result } = renderHook(() => useAppSettingsStore(), { wrapper: strict });
    await waitFor(() => expect(result.current.loaded).toBe(true));
    expect(result.current.settings).toEqual({ ...DEFAULT_APP_SETTINGS, canvasGrid: true, defaultPaper: "A4" });
    expect(host.callsOf("read_app_settings")).toHaveLength(1);
  });

  it.each([
    [
      "a rejected read",
      () => {
        throw "JSON error: expected value at line 1 column 1";
      },
    ],
    ["a record the schema refuses", () => ({ theme: "Light" })],
  ])("keeps the defaults after %s, still counts as loaded and never writes over the file", async (_, read) => {
    const host = installFakeHost({ read_app_settings: read, write_app_settings: () => null });
    const { result } = renderHook(() => useAppSettingsStore());
    await waitFor(() => expect(result.current.loaded).toBe(true));
    expect(result.current.settings).toEqual(DEFAULT_APP_SETTINGS);
    // Failing twice: the host could not reach the file and left it where it was.
    expect(result.current.notice).toBe("unreadable");
    act(() => result.current.update({ canvasGrid: true }));
    expect(result.current.settings.canvasGrid).toBe(true);
    expect(host.callsOf("write_app_settings")).toEqual([]);
  });

  it("tells once that the host kept a damaged file aside: the first read fails, the second answers", async () => {
    let reads = 0;
    const host = installFakeHost({
      read_app_settings: () => {
        reads += 1;
        if (reads === 1) throw "JSON error: EOF while parsing an object at line 1 column 20";
        return { ...DEFAULT_APP_SETTINGS, canvasGrid: true };
      },
    });
    const { result } = renderHook(() => useAppSettingsStore(), { wrapper: strict });
    await waitFor(() => expect(result.current.loaded).toBe(true));
    expect(result.current.notice).toBe("damaged");
    expect(result.current.settings).toEqual({ ...DEFAULT_APP_SETTINGS, canvasGrid: true });
    expect(host.callsOf("read_app_settings")).toHaveLength(2);
    act(() => result.current.acknowledgeNotice());
    expect(result.current.notice).toBeNull();
  });

  it("writes the whole record on every change, each building on the one before", async () => {
    const host = installFakeHost({
      read_app_settings: () => DEFAULT_APP_SETTINGS,
      write_app_settings: () => {
        throw "I/O error: disk full";
      },
    });
    const { result } = renderHook(() => useAppSettingsStore());
    await waitFor(() => expect(result.current.loaded).toBe(true));
    act(() => {
      result.current.update({ canvasGrid: true });
      result.current.update({ defaultGutterMm: 3 });
    });
    expect(result.current.settings).toEqual({ ...DEFAULT_APP_SETTINGS, canvasGrid: true, defaultGutterMm: 3 });
    expect(host.callsOf("write_app_settings")).toEqual([
      { settings: { ...DEFAULT_APP_SETTINGS, canvasGrid: true } },
      { settings: { ...DEFAULT_APP_SETTINGS, canvasGrid: true, defaultGutterMm: 3 } },
    ]);
  });
});
