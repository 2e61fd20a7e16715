import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { EditorApp } from "../app/EditorApp";
import type { EditorContext } from "../editor/context/EditorContext";
import { useWholeEditor } from "../editor/context/editorTesting";
import { i18n, initI18n } from "../i18n";
import { buildPackRegistry } from "../packs/registry";
import { installFakeHost, removeFakeHost } from "../shared/testing/fakeHost";
import { DEFAULT_APP_SETTINGS } from "./appSettings";
import { useAppSettingsStore } from "./useAppSettingsStore";

vi.mock("../shared/loading/lottiePlayer", () => ({
  prepareLoadingAnimation: () => Promise.resolve(),
  playLoadingAnimation: () => () => {},
}));

// The context as the frame sees it, for reading the editor store.
let context: EditorContext;
vi.mock("../editor/frame/StageBinding", async () => {
  const actual = await vi.importActual<typeof import("../editor/frame/StageBinding")>("../editor/frame/StageBinding");
  return {
    StageBinding: () => {
      context = useWholeEditor();
      return <actual.StageBinding />;
    },
  };
});

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  removeFakeHost();
});

/** The editor under a real settings store, as the root puts them together. */
function EditorWithSettings() {
  const appSettings = useAppSettingsStore();
  return (
    <EditorApp
      appSettings={appSettings}
      registry={buildPackRegistry([], "en")}
      requestedPath={null}
      startupError={null}
      onRequestedPathHandled={() => {}}
      onOpenPacks={() => {}}
    />
  );
}

async function openSettings(hiddenPackPresetKeys: string[] = []) {
  const host = installFakeHost({
    read_app_settings: () => DEFAULT_APP_SETTINGS,
    write_app_settings: () => null,
    read_user_presets: () => ({ colors: [], gradients: [], favoriteFonts: [], hiddenPackPresetKeys }),
    write_user_presets: () => null,
  });
  render(<EditorWithSettings />);
  await waitFor(() => expect(context.appSettings.loaded).toBe(true));
  act(() => screen.getByRole("tab", { name: "Settings" }).click());
  // The panel is loaded when its tool is first chosen.
  await screen.findByRole("combobox", { name: "Paper size" });
  return host;
}

const written = (host: ReturnType<typeof installFakeHost>) =>
  (host.callsOf("write_app_settings").at(-1) as { settings: unknown }).settings;

describe("the settings tool", () => {
  it("changes the stage's look through the application element and stores every change whole", async () => {
    const host = await openSettings();
    const app = document.querySelector(".tvk-app")!;
    fireEvent.click(screen.getByRole("radio", { name: "Beige" }));
    fireEvent.click(screen.getByRole("switch", { name: "Show grid" }));
    expect(app.getAttribute("data-canvas-bg")).toBe("beige");
    expect(app.getAttribute("data-canvas-grid")).toBe("");
    expect(written(host)).toEqual({ ...DEFAULT_APP_SETTINGS, canvasBackground: "beige", canvasGrid: true });
  });

  it("replaces the untouched new project with one on the chosen paper and gutter, and a worked-on one never", async () => {
    const host = await openSettings();
    fireEvent.change(screen.getByRole("combobox", { name: "Paper size" }), { target: { value: "A4" } });
    fireEvent.change(screen.getByRole("combobox", { name: "Panel gutter" }), { target: { value: "3" } });
    expect(written(host)).toEqual({ ...DEFAULT_APP_SETTINGS, defaultPaper: "A4", defaultGutterMm: 3 });
    expect(context.editor.project.editor).toMatchObject({ standardPaper: "A4", standardGutterMm: 3 });
    expect(context.editor.page.canvas).toEqual({ width: 1225, height: 1718 });

    act(() => void context.editor.updatePage((page) => ({ ...page, name: "one" })));
    fireEvent.change(screen.getByRole("combobox", { name: "Paper size" }), { target: { value: "B4" } });
    expect(context.editor.project.editor.standardPaper).toBe("A4");
    expect(context.editor.page.name).toBe("one");
    // Only the next new project takes it.
    act(() => context.editor.newProject());
    expect(context.editor.project.editor).toMatchObject({ standardPaper: "B4", standardGutterMm: 3 });
  });

  it("brings back the hidden pack presets of the user presets", async () => {
    const host = await openSettings(["core/red", "core/blue"]);
    await waitFor(() => expect(context.userPresets.hiddenPackPresetKeys).toHaveLength(2));
    const restore = screen.getByRole("button", { name: i18n.t("editor.settings.restorePresets", { n: 2 }) });
    fireEvent.click(restore);
    expect(context.userPresets.hiddenPackPresetKeys).toEqual([]);
    expect(host.callsOf("write_user_presets").at(-1)).toMatchObject({ presets: { hiddenPackPresetKeys: [] } });
    expect(screen.getByRole("button", { name: i18n.t("editor.settings.restorePresets", { n: 0 }) })).toHaveProperty(
      "disabled",
      true,
    );
  });
});
