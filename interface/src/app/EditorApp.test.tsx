import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { withAppMembers } from "./appTesting";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useWholeEditor } from "../editor/context/editorTesting";
import type { CategoryBrowserProps, EditorFeature, LayerMenuProps } from "../editor/assembly/editorFeatures";
import type { EditorContext } from "../editor/context/EditorContext";
import { i18n, initI18n } from "../i18n";
import { buildPackRegistry } from "../packs/registry";
import { DEFAULT_APP_SETTINGS } from "../settings/appSettings";
import type { AppSettingsStore } from "../settings/useAppSettingsStore";
import { TUTORIAL_COMPLETED_KEY } from "../tour";
import { assetBrowsersFeature } from "../lettering/browsers";
import { pagesFeature } from "../pages";
import { SPREAD_PREVIEW_DIALOG } from "../spread/openSpreadPreview";
import { EditorApp } from "./EditorApp";
import { EDITOR_FEATURES } from "./editorFeatures";

vi.mock("../shared/loading/lottiePlayer", () => ({
  prepareLoadingAnimation: () => Promise.resolve(),
  playLoadingAnimation: () => () => {},
}));

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
// The frame is tested after the tour has been finished once; the tour has tests of its own.
beforeEach(() => window.localStorage.setItem(TUTORIAL_COMPLETED_KEY, "true"));
afterEach(cleanup);

function settingsStore(patch: Partial<AppSettingsStore["settings"]> = {}): AppSettingsStore {
  return {
    settings: { ...DEFAULT_APP_SETTINGS, ...patch },
    loaded: true,
    notice: null,
    acknowledgeNotice: () => {},
    update: () => {},
  };
}

// The context as the frame sees it, for driving the store from a test.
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

function renderEditor(props: {
  startupError?: string | null;
  onOpenPacks?: () => void;
  settings?: AppSettingsStore;
  features?: readonly EditorFeature[];
}) {
  return render(
    <EditorApp
      features={props.features ?? EDITOR_FEATURES}
      appSettings={props.settings ?? settingsStore()}
      registry={buildPackRegistry([], "en")}
      requestedPath={null}
      startupError={props.startupError ?? null}
      onRequestedPathHandled={() => {}}
      onOpenPacks={props.onOpenPacks ?? (() => {})}
    />,
  );
}

const app = () => document.querySelector(".tvk-app")!;
const toolPanel = () => document.getElementById("tvk-tool-panel");
const zoomText = () => document.querySelector(".tvk-view-pill-value")!.textContent;

describe("EditorApp", () => {
  it("marks the application element with the stage settings", () => {
    const { rerender } = renderEditor({ settings: settingsStore({ canvasBackground: "beige", canvasGrid: true }) });
    expect(app().getAttribute("data-canvas-bg")).toBe("beige");
    expect(app().getAttribute("data-canvas-grid")).toBe("");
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
    expect(app().getAttribute("data-canvas-bg")).toBe("dark");
    expect(app().hasAttribute("data-canvas-grid")).toBe(false);
  });

  it("shows the start-up error in the stage column's alert, and no alert without one", () => {
    renderEditor({ startupError: "invalid input: packs folder is unreadable" });
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toBe("invalid input: packs folder is unreadable");
    expect(alert.closest(".tvk-stage-column")).not.toBeNull();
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

describe("the tool panel", () => {
  it("collapses from its toggle and the keyboard, and a rail click brings it back", () => {
    renderEditor({});
    const toggle = () => document.querySelector<HTMLButtonElement>(".tvk-panel-toggle")!;
    expect(toggle().getAttribute("aria-expanded")).toBe("true");
    expect(toggle().getAttribute("aria-controls")).toBe("tvk-tool-panel");
    expect(toggle().getAttribute("aria-label")).toBe("Collapse");

    act(() => toggle().click());
    expect(toolPanel()).toBeNull();
    expect(app().classList.contains("is-panel-collapsed")).toBe(true);
    expect(toggle().getAttribute("aria-expanded")).toBe("false");
    expect(toggle().getAttribute("aria-label")).toBe("Expand");

    fireEvent.keyDown(window, { key: "/", ctrlKey: true });
    expect(toolPanel()).not.toBeNull();
    expect(app().classList.contains("is-panel-collapsed")).toBe(false);
    fireEvent.keyDown(window, { key: "/", metaKey: true });
    expect(toolPanel()).toBeNull();

    act(() => screen.getByRole("tab", { name: "Layers" }).click());
    expect(toolPanel()?.getAttribute("aria-label")).toBe("Layers");
  });

  it("ignores Ctrl+/ typed in a field and with Alt", () => {
    renderEditor({});
    const field = document.createElement("input");
    document.body.append(field);
    fireEvent.keyDown(field, { key: "/", ctrlKey: true });
    fireEvent.keyDown(window, { key: "/", ctrlKey: true, altKey: true });
    fireEvent.keyDown(window, { key: "/" });
    expect(toolPanel()).not.toBeNull();
    field.remove();
  });

  it("switches tools on the rail, titling the panel after the tool", () => {
    renderEditor({});
    const tabs = screen.getAllByRole("tab");
    expect(tabs.map((tab) => tab.textContent)).toEqual([
      "Tavrinok",
      "Balloons",
      "Effects",
      "Text",
      "Upload",
      "Panels",
      "Pages",
      "Layers",
      "Mosaic",
      "Settings",
    ]);
    expect(tabs[0].getAttribute("aria-selected")).toBe("true");
    expect(toolPanel()?.getAttribute("data-tutorial-target")).toBe("sfx");

    act(() => tabs[3].click());
    expect(tabs[3].classList.contains("is-active")).toBe(true);
    expect(tabs[0].getAttribute("aria-selected")).toBe("false");
    expect(document.querySelector(".tvk-tool-panel-heading")!.textContent).toBe("Text");
    expect(toolPanel()?.getAttribute("data-tutorial-target")).toBe("text");

    act(() => tabs[1].click());
    expect(toolPanel()?.getAttribute("data-tutorial-target")).toBe("sfx");
    act(() => tabs[6].click());
    expect(toolPanel()?.hasAttribute("data-tutorial-target")).toBe(false);
    expect(tabs[9].classList.contains("is-settings")).toBe(true);
  });
});

describe("the header", () => {
  it("names an untitled project and a saved one by its file name", () => {
    renderEditor({});
    const file = () => document.querySelector(".tvk-current-file")!;
    expect(file().getAttribute("aria-label")).toBe("Current file: New project");
    expect(file().getAttribute("title")).toBe("New project");

    act(() => context.editor.setCurrentPath("C:\\comics\\第1話.tvk"));
    expect(file().querySelector("strong")!.textContent).toBe("第1話.tvk");
    expect(file().getAttribute("title")).toBe("C:\\comics\\第1話.tvk");
  });

  it("follows the page history, and the mosaic tool's own while it is active", () => {
    renderEditor({});
    const undo = () => screen.getByRole("button", { name: "Undo" }) as HTMLButtonElement;
    const redo = () => screen.getByRole("button", { name: "Redo" }) as HTMLButtonElement;
    expect([undo().disabled, redo().disabled]).toEqual([true, true]);

    act(() => void context.editor.updatePage((page) => ({ ...page, name: "one" })));
    expect(undo().disabled).toBe(false);
    act(() => undo().click());
    expect(context.editor.page.name).toBeUndefined();
    expect([undo().disabled, redo().disabled]).toEqual([true, false]);

    act(() => screen.getByRole("tab", { name: "Mosaic" }).click());
    expect(redo().disabled).toBe(true);
    act(() => screen.getByRole("tab", { name: "Pages" }).click());
    expect(redo().disabled).toBe(false);
  });

  it("reopens the finished tour at its first step from the tutorial button", async () => {
    renderEditor({});
    expect(document.querySelector(".tutorial-popover")).toBeNull();
    act(() => screen.getByRole("button", { name: "Tutorial" }).click());
    // The tour is loaded after the first screen.
    await screen.findByRole("dialog", { name: "Welcome! This is the Brindlework" });
    const tour = () => screen.getByRole("dialog", { name: "Welcome! This is the Brindlework" });
    act(() => tour().querySelector<HTMLButtonElement>(".tutorial-next")!.click());
    expect(screen.getByRole("dialog", { name: "Upload images" })).toBeTruthy();
    expect(context.tool.tool).toBe("upload");

    // Escape finishes it; the button starts over from the beginning.
    act(() => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(document.querySelector(".tutorial-popover")).toBeNull();
    act(() => screen.getByRole("button", { name: "Tutorial" }).click());
    expect(tour().querySelector(".tutorial-progress")!.textContent).toBe("Step 1 of 6");
  });

  it("writes the export format into the document without an undo step", () => {
    renderEditor({});
    const select = screen.getByRole("combobox", { name: "Export format" }) as HTMLSelectElement;
    expect(select.value).toBe(context.editor.project.editor.exportFormat);
    fireEvent.change(select, { target: { value: "jpeg" } });
    expect(context.editor.project.editor.exportFormat).toBe("jpeg");
    expect(context.editor.canUndo).toBe(false);
  });

  it("opens the spread preview", () => {
    renderEditor({});
    act(() => screen.getByRole("button", { name: "Spread preview" }).click());
    expect(context.dialogs.openOverlays).toEqual([SPREAD_PREVIEW_DIALOG]);
  });
});

describe("the view pill", () => {
  it("steps the zoom by ten points within its limits", () => {
    renderEditor({});
    expect(zoomText()).toBe("45%");
    act(() => screen.getByRole("button", { name: "Zoom in" }).click());
    expect(zoomText()).toBe("55%");
    act(() => context.editor.setZoom(0.2));
    act(() => screen.getByRole("button", { name: "Zoom out" }).click());
    expect(context.editor.project.editor.zoom).toBe(0.15);
    act(() => context.editor.setZoom(2.95));
    act(() => screen.getByRole("button", { name: "Zoom in" }).click());
    expect(zoomText()).toBe("300%");
    expect(context.editor.canUndo).toBe(false);
  });

  it("fits only once the viewport has a size", () => {
    renderEditor({});
    act(() => screen.getByRole("button", { name: "Fit to window" }).click());
    expect(context.editor.project.editor.zoom).toBe(0.45);
    const viewport = document.querySelector(".tvk-viewport")!;
    Object.defineProperty(viewport, "clientWidth", { value: 1000, configurable: true });
    Object.defineProperty(viewport, "clientHeight", { value: 800, configurable: true });
    act(() => screen.getByRole("button", { name: "Fit to window" }).click());
    expect(context.editor.project.editor.zoom).toBeCloseTo(688 / 1491, 5);
  });

  it("shows the page group and the export of all pages only with several pages", async () => {
    renderEditor({});
    expect(document.querySelector(".tvk-view-pill-prev")).toBeNull();
    act(() => screen.getByRole("button", { name: "Export" }).click());
    expect(screen.queryByRole("button", { name: "Export all pages as ZIP" })).toBeNull();
    act(() => screen.getByRole("button", { name: "Export" }).click());

    act(() => context.editor.addPage());
    act(() => context.editor.addPage());
    const counter = () => screen.getByLabelText("Page number").textContent;
    const prev = () => screen.getByRole("button", { name: "Previous page" }) as HTMLButtonElement;
    const next = () => screen.getByRole("button", { name: "Next page" }) as HTMLButtonElement;
    expect([counter(), prev().disabled, next().disabled]).toEqual(["3/3", false, true]);
    act(() => prev().click());
    act(() => prev().click());
    expect([counter(), prev().disabled, next().disabled]).toEqual(["1/3", true, false]);

    act(() => screen.getByRole("button", { name: "Export" }).click());
    expect(screen.getByRole("button", { name: "Export all pages as ZIP" })).not.toBeNull();
  });
});

describe("the missing-packs notice", () => {
  it("names the missing packs in the interface language and goes away on Continue", () => {
    renderEditor({});
    expect(screen.queryByRole("dialog")).toBeNull();
    act(() => {
      const editor = context.editor;
      const requiredPacks = [
        { id: "sound-pack", name: { ja: "効果音パック", en: "Sound pack" } },
        { id: "old-pack", name: { ja: "古いパック" } },
      ];
      editor.replaceProject(
        { ...editor.project, pages: [...editor.project.pages], requiredPacks },
        editor.assets,
        "/comics/ep.tvk",
      );
      editor.setStatus("editor.status.projectOpened");
    });
    const dialog = screen.getByRole("dialog", { name: "Missing asset packs" });
    expect([...dialog.querySelectorAll("li")].map((item) => item.textContent)).toEqual(["Sound pack", "古いパック"]);
    expect(document.activeElement?.textContent).toBe("Continue");
    act(() => screen.getByRole("button", { name: "Continue" }).click());
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("the layer menu's place", () => {
  it("shows the menu only while its layer is on the active page", () => {
    const layerMenu = ({ menu, layer, onClose }: LayerMenuProps) => (
      <div role="menu" aria-label={`menu of ${layer.name} at ${menu.clientX},${menu.clientY}`} onClick={onClose} />
    );
    // The probe takes the place of the layers feature's own menu.
    const others = EDITOR_FEATURES.filter((feature) => feature.name !== "layers");
    renderEditor({ features: [...others, { name: "layer menu", frame: { layerMenu } }] });
    act(
      () =>
        void context.editor.setLayers(() => [
          {
            ...context.editor.project.editor.form,
            id: "t1",
            name: "Title",
            type: "text",
            x: 10,
            y: 10,
            scale: 1,
            rotation: 0,
          },
        ]),
    );
    act(() => context.dialogs.openLayerMenu({ clientX: 5, clientY: 6 }, context.editor.page.layers[0]));
    expect(screen.getByRole("menu", { name: "menu of Title at 5,6" })).not.toBeNull();

    const firstPage = context.editor.page.id;
    act(() => context.editor.addPage());
    expect(screen.queryByRole("menu")).toBeNull();
    act(() => context.editor.selectPage(firstPage));
    act(() => screen.getByRole("menu").click());
    expect(screen.queryByRole("menu")).toBeNull();
    expect(context.dialogs.layerMenu).toBeNull();
  });
});

describe("the tool panel's places", () => {
  it("puts a tool's body in its panel, and the category browser in place of a panel", () => {
    const categoryBrowser = ({ category, tutorialTarget }: CategoryBrowserProps) => (
      <section aria-label={`browser of ${category}`} data-tutorial-target={tutorialTarget} />
    );
    // The probe fills the places; the context keeps the members of the application's features.
    renderEditor({
      features: withAppMembers([
        {
          name: "probe",
          tools: [...assetBrowsersFeature.tools, ...pagesFeature.tools],
          toolPanels: { pages: () => <p>page list</p> },
          categoryBrowser,
        },
      ]),
    });
    act(() => screen.getByRole("tab", { name: "Pages" }).click());
    expect(document.querySelector(".tvk-tool-panel-body")!.textContent).toBe("page list");

    act(() => screen.getByRole("tab", { name: "Balloons" }).click());
    expect(toolPanel()).toBeNull();
    expect(screen.getByLabelText("browser of bubble").getAttribute("data-tutorial-target")).toBe("sfx");
    act(() => screen.getByRole("tab", { name: "Effects" }).click());
    expect(screen.getByLabelText("browser of effect")).not.toBeNull();
  });
});

describe("the features' dialogs", () => {
  it("show while their names are open, each closing only itself", () => {
    const probe =
      (label: string) =>
      ({ onClose }: { onClose: () => void }) => <div role="dialog" aria-label={label} onClick={onClose} />;
    renderEditor({
      features: [
        ...EDITOR_FEATURES,
        {
          name: "probes",
          overlays: [
            { name: "first", component: probe("First") },
            { name: "second", component: probe("Second") },
          ],
        },
      ],
    });
    const shown = () => screen.queryAllByRole("dialog").map((dialog) => dialog.getAttribute("aria-label"));
    expect(shown()).toEqual([]);
    act(() => context.dialogs.openOverlay("second"));
    act(() => context.dialogs.openOverlay("first"));
    act(() => context.dialogs.openOverlay("first"));
    expect(shown()).toEqual(["First", "Second"]);
    expect(context.dialogs.openOverlays).toEqual(["second", "first"]);
    act(() => fireEvent.click(screen.getByRole("dialog", { name: "Second" })));
    expect(shown()).toEqual(["First"]);
  });
});
