import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Layer } from "../../../document/schema";
import { i18n, initI18n } from "../../../i18n";
import { installFakeHost, removeFakeHost } from "../../../shared/testing/fakeHost";
import { assembleEditor, EditorAssemblyProvider } from "../../assembly/editorFeatures";
import { textLayer } from "../../canvas/testLayers";
import { editorTestProps } from "../../context/editorTesting";
import { renderInEditor } from "../../../app/appTesting";
import { EditorOverlays } from "../../frame/EditorOverlays";
import { layersFeature } from "../../../layers";
import { STATUS } from "../../store/statusKeys";
import { TUTORIAL_COMPLETED_KEY, tourFeature } from "../../../tour";
import { pagesFeature } from "../../../pages";
import { mosaicFeature } from "../../../mosaic";
import { projectFilesFeature } from "../../../project-files";
import { exportFeature } from "../../../export";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
beforeEach(() => window.localStorage.setItem(TUTORIAL_COMPLETED_KEY, "true"));
afterEach(() => {
  cleanup();
  removeFakeHost();
  window.localStorage.clear();
});

const FEATURES = [layersFeature, pagesFeature, mosaicFeature, projectFilesFeature, exportFeature, tourFeature];
const ASSEMBLY = assembleEditor(FEATURES);

function setup(layers: Layer[] = [textLayer("a"), textLayer("b", { locked: true }), textLayer("c")]) {
  const context = renderInEditor(
    <EditorAssemblyProvider value={ASSEMBLY}>
      <input aria-label="field" />
      <EditorOverlays />
    </EditorAssemblyProvider>,
    editorTestProps(),
    // The keys as assembled with the tour, whose overlay claims them while it is up.
    FEATURES,
  );
  const editor = () => context().editor;
  act(() => {
    editor().setLayers(() => layers);
    editor().history.reset();
  });
  const ids = () => editor().page.layers.map((layer) => layer.id);
  /** Presses a key on the window, or on the given element; answers whether its default was prevented. */
  const press = (init: KeyboardEventInit, target: Element | Window = window) => {
    let prevented = false;
    act(() => {
      prevented = !fireEvent.keyDown(target, init);
    });
    return prevented;
  };
  return { context, editor, ids, press, field: () => screen.getByRole("textbox", { name: "field" }) };
}

describe("the editor's keys", () => {
  it("Delete removes the unlocked selected layers; with only locked ones it reports the lock", () => {
    const { editor, ids, press } = setup();
    act(() => editor().setSelection(["a", "b"]));
    expect(press({ key: "Delete" })).toBe(true);
    expect(ids()).toEqual(["b", "c"]);
    expect(editor().status).toBe(STATUS.layerRemoved);
    expect(editor().selectedIds).toEqual([]);

    act(() => editor().setSelection(["b"]));
    press({ key: "Backspace" });
    expect(ids()).toEqual(["b", "c"]);
    expect(editor().status).toBe(STATUS.layerLocked);
  });

  it("leaves Delete, Backspace and Ctrl+Z in a field to the field", () => {
    const { editor, ids, press, field } = setup();
    act(() => editor().setSelection(["a"]));
    act(() => editor().setLayers((layers) => layers.slice(0, 2)));
    expect(press({ key: "Backspace" }, field())).toBe(false);
    expect(press({ key: "z", ctrlKey: true }, field())).toBe(false);
    expect(ids()).toEqual(["a", "b"]);
    expect(editor().canUndo).toBe(true);
  });

  it("undoes with Ctrl+Z and redoes with Ctrl+Shift+Z and Cmd+Y", () => {
    const { editor, ids, press } = setup();
    act(() => void editor().removeLayer("c"));
    press({ key: "z", ctrlKey: true });
    expect(ids()).toEqual(["a", "b", "c"]);
    press({ key: "Z", ctrlKey: true, shiftKey: true });
    expect(ids()).toEqual(["a", "b"]);
    press({ key: "z", metaKey: true });
    press({ key: "y", metaKey: true });
    expect(ids()).toEqual(["a", "b"]);
  });

  it.each([
    ["the guided tour", (context: ReturnType<typeof setup>["context"]) => context().tutorial.restart()],
    [
      "the spread preview",
      (context: ReturnType<typeof setup>["context"]) => context().dialogs.openOverlay("spreadPreview"),
    ],
    [
      "the save-as-template dialog",
      (context: ReturnType<typeof setup>["context"]) => context().dialogs.openOverlay("saveTemplate"),
    ],
  ])("changes nothing behind %s, where Ctrl+/ still folds the tool panel", (_name, open) => {
    const { context, editor, ids, press } = setup();
    const page = editor().page.id;
    act(() => editor().addPage());
    act(() => editor().selectPage(page));
    act(() => editor().setSelection(["a"]));
    act(() => void editor().removeLayer("c"));
    act(() => open(context));
    for (const key of [
      { key: "Delete" },
      { key: "Backspace" },
      { key: "z", ctrlKey: true },
      { key: "y", ctrlKey: true },
      { key: "PageDown" },
      { key: "Escape" },
    ]) {
      press(key);
    }
    expect(ids()).toEqual(["a", "b"]);
    expect(editor().page.id).toBe(page);
    expect(editor().selectedIds).toEqual(["a"]);
    expect(press({ key: "/", ctrlKey: true })).toBe(true);
    expect(context().tool.panelCollapsed).toBe(true);
  });

  it("steps pages with PageDown and PageUp, preventing the scroll", () => {
    const { editor, press } = setup();
    const first = editor().page.id;
    act(() => editor().addPage());
    const second = editor().page.id;
    expect(press({ key: "PageUp" })).toBe(true);
    expect(editor().page.id).toBe(first);
    press({ key: "PageDown", altKey: true });
    expect(editor().page.id).toBe(first);
    press({ key: "PageDown" });
    expect(editor().page.id).toBe(second);
  });

  it("saves with Ctrl+S from a field and behind the tour, asking for a place for an untitled project", async () => {
    const host = installFakeHost({ "plugin:dialog|save": () => null });
    const { context, press, field } = setup();
    expect(press({ key: "s", ctrlKey: true }, field())).toBe(true);
    await waitFor(() => expect(host.callsOf("plugin:dialog|save")).toHaveLength(1));
    act(() => context().tutorial.restart());
    expect(press({ key: "S", metaKey: true, shiftKey: true })).toBe(true);
    await waitFor(() => expect(host.callsOf("plugin:dialog|save")).toHaveLength(2));
    press({ key: "s", ctrlKey: true, altKey: true });
    expect(host.callsOf("plugin:dialog|save")).toHaveLength(2);
  });

  it("opens with Ctrl+O and exports the page with Ctrl+E, from a field too", async () => {
    const host = installFakeHost({ "plugin:dialog|open": () => null, "plugin:dialog|save": () => null });
    const { press, field } = setup();
    expect(press({ key: "o", ctrlKey: true }, field())).toBe(true);
    await waitFor(() => expect(host.callsOf("plugin:dialog|open")).toHaveLength(1));
    expect(press({ key: "e", metaKey: true }, field())).toBe(true);
    // The export asks for a picture's place, with its format's filter.
    await waitFor(() => expect(JSON.stringify(host.callsOf("plugin:dialog|save"))).toContain("png"));
  });

  it("Escape clears the selection, but with the layer menu open only closes the menu", async () => {
    const { context, editor, press } = setup();
    act(() => context().dialogs.openLayerMenu({ clientX: 20, clientY: 30 }, editor().page.layers[0]));
    // The menu is loaded when it first opens.
    expect(await screen.findByRole("menu", { name: "Layer menu" })).toBeTruthy();
    expect(editor().selectedIds).toEqual(["a"]);
    press({ key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(editor().selectedIds).toEqual(["a"]);
    // A popover that closes on Escape takes the key first (in the capture phase, as Radix does).
    const takeEscape = (event: KeyboardEvent) => event.preventDefault();
    document.addEventListener("keydown", takeEscape, { capture: true });
    press({ key: "Escape" }, document.body);
    document.removeEventListener("keydown", takeEscape, { capture: true });
    expect(editor().selectedIds).toEqual(["a"]);
    press({ key: "Escape" });
    expect(editor().selectedIds).toEqual([]);
  });

  it("toggles the mosaic select mode with Escape while the mosaic tool is chosen, and never deletes there", () => {
    const { context, editor, ids, press } = setup();
    act(() => context().tool.setTool("mosaic"));
    act(() => editor().setSelection(["a"]));
    press({ key: "Delete" });
    expect(ids()).toEqual(["a", "b", "c"]);
    press({ key: "Escape" });
    expect(context().mosaic.selectMode).toBe(true);
    press({ key: "Escape" });
    expect(context().mosaic.selectMode).toBe(false);
  });

  it("steps the mosaic tool's own strokes with Ctrl+Z and Ctrl+Y, from its slider too, and leaves the document's history", () => {
    const { context, editor, ids, press } = setup();
    act(() => editor().setLayers((layers) => layers.slice(0, 2)));
    act(() => context().tool.setTool("mosaic"));
    const mosaic = () => context().mosaic;
    act(() => {
      mosaic().beginStroke({ x: 10, y: 10 });
      mosaic().endStroke({ x: 40, y: 10 });
    });
    expect([mosaic().canUndo, mosaic().canRedo]).toEqual([true, false]);

    const slider = document.createElement("input");
    slider.type = "range";
    document.body.append(slider);
    expect(press({ key: "z", ctrlKey: true }, slider)).toBe(true);
    expect([mosaic().canUndo, mosaic().canRedo]).toEqual([false, true]);
    press({ key: "y", metaKey: true });
    expect([mosaic().canUndo, mosaic().canRedo]).toEqual([true, false]);
    press({ key: "z", ctrlKey: true }, screen.getByRole("textbox", { name: "field" }));
    expect(mosaic().canUndo).toBe(true);
    // The layer removed before the stroke stays removed: the document's undo never ran.
    expect(ids()).toEqual(["a", "b"]);
    slider.remove();
  });
});
