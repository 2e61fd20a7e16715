import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { i18n, initI18n } from "../i18n";
import { buildPackRegistry } from "../packs/registry";
import { DEFAULT_APP_SETTINGS } from "../settings/appSettings";
import type { AppSettingsStore } from "../settings/useAppSettingsStore";
import { EditorApp } from "./EditorApp";

vi.mock("../shared/loading/lottiePlayer", () => ({ playLoadingAnimation: () => () => {} }));

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

function settingsStore(patch: Partial<AppSettingsStore["settings"]> = {}): AppSettingsStore {
  return { settings: { ...DEFAULT_APP_SETTINGS, ...patch }, loaded: true, update: () => {} };
}

function renderEditor(props: { startupError?: string | null; onOpenPacks?: () => void; settings?: AppSettingsStore }) {
  return render(
    <EditorApp
      appSettings={props.settings ?? settingsStore()}
      registry={buildPackRegistry([], "en")}
      requestedPath={null}
      startupError={props.startupError ?? null}
      onRequestedPathHandled={() => {}}
      onOpenPacks={props.onOpenPacks ?? (() => {})}
    />,
  );
}

describe("EditorApp", () => {
  it("marks the application element with the stage settings", () => {
    const { container, rerender } = renderEditor({ settings: settingsStore({ canvasBackground: "beige", canvasGrid: true }) });
    const app = container.querySelector(".tvk-app")!;
    expect(app.getAttribute("data-canvas-bg")).toBe("beige");
    expect(app.getAttribute("data-canvas-grid")).toBe("");
    rerender(
      <EditorApp
        appSettings={settingsStore({ canvasBackground: "dark" })}
        registry={buildPackRegistry([], "en")}
        requestedPath={null}
        startupError={null}
        onRequestedPathHandled={() => {}}
        onOpenPacks={() => {}}
      />,
    );
    expect(app.getAttribute("data-canvas-bg")).toBe("dark");
    expect(app.hasAttribute("data-canvas-grid")).toBe(false);
  });

  it("shows the start-up error in the alert, and no alert without one", () => {
    renderEditor({ startupError: "invalid input: packs folder is unreadable" });
    expect(screen.getByRole("alert").textContent).toBe("invalid input: packs folder is unreadable");
    cleanup();
    renderEditor({});
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("opens the pack manager from the header", () => {
    const onOpenPacks = vi.fn();
    renderEditor({ onOpenPacks });
    act(() => screen.getByRole("button", { name: "Add asset pack" }).click());
    expect(onOpenPacks).toHaveBeenCalledTimes(1);
  });
});
