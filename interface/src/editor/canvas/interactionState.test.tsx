import { act, cleanup, renderHook } from "@testing-library/react";
import { APP_COMPOSITION } from "../../app/appTesting";
import { afterEach, describe, expect, it } from "vitest";
import type { Layer, ProjectDocument, RequiredPack } from "../../document/schema";
import type { AssetKind } from "../../packs/manifest";
import { buildPackRegistry, type PackRegistry } from "../../packs/registry";
import { useEditorController, type EditorProps } from "../context/useEditorController";
import { artworkLayer, textLayer } from "./testLayers";
import { editorTestProps } from "../context/editorTesting";

function registryWith(categories: [string, AssetKind][] = [], installed: string[] = []): PackRegistry {
  return { ...buildPackRegistry([], "en"), assetCategories: new Map(categories), ids: new Set(installed) };
}

const ARTWORK: [string, AssetKind][] = [
  ["core/bubble-a", "bubble"],
  ["core/boom", "sfx"],
  ["core/sparkle", "effect"],
];

function setup(registry: PackRegistry = registryWith(ARTWORK)) {
  const props = editorTestProps({ registry });
  return renderHook((p: EditorProps) => useEditorController(p, APP_COMPOSITION), { initialProps: props });
}

type Setup = ReturnType<typeof setup>;

function putLayers(view: Setup, layers: Layer[]) {
  act(() => void view.result.current.editor.setLayers(() => layers));
}

function select(view: Setup, id: string | null) {
  act(() => view.result.current.editor.selectLayer(id));
}

afterEach(() => {
  // Unmounted, so that no editor's timers (the mosaic preview's) outlive the test.
  cleanup();
  document.body.innerHTML = "";
});

describe("the tool state", () => {
  it("starts on the tavrinok tool with the panel open and painting mode", () => {
    const { tool, mosaic } = setup().result.current;
    expect([tool.tool, tool.panelCollapsed, mosaic.selectMode]).toEqual(["sfx", false, false]);
  });

  it("expands a collapsed panel and leaves select mode when a tool is chosen", () => {
    const view = setup();
    act(() => view.result.current.tool.setTool("mosaic"));
    act(() => view.result.current.mosaic.setSelectMode(true));
    act(() => view.result.current.tool.togglePanel());
    expect(view.result.current.tool.panelCollapsed).toBe(true);
    act(() => view.result.current.tool.setTool("pages"));
    expect(view.result.current.tool).toMatchObject({ tool: "pages", panelCollapsed: false });
    expect(view.result.current.mosaic.selectMode).toBe(false);
  });

  it("clears the layer and panel selection when the mosaic tool starts and when it goes back to painting", () => {
    const view = setup();
    putLayers(view, [textLayer("t1")]);
    select(view, "t1");
    act(() => view.result.current.selection.setSelectedPanelId("panel-1"));
    act(() => view.result.current.tool.setTool("mosaic"));
    expect(view.result.current.editor.selectedIds).toEqual([]);
    expect(view.result.current.selection.selectedPanelId).toBeNull();

    act(() => view.result.current.mosaic.setSelectMode(true));
    select(view, "t1");
    act(() => view.result.current.selection.setSelectedPanelId("panel-1"));
    expect(view.result.current.editor.selectedIds).toEqual(["t1"]);
    // Entering select mode keeps what is selected; leaving it empties both.
    act(() => view.result.current.mosaic.setSelectMode(false));
    expect(view.result.current.editor.selectedIds).toEqual([]);
    expect(view.result.current.selection.selectedPanelId).toBeNull();
  });

  it("follows the category of selected artwork, except in the layer list", () => {
    const view = setup();
    putLayers(view, [
      artworkLayer("b1", "core/bubble-a"),
      artworkLayer("s1", "core/boom"),
      artworkLayer("e1", "core/sparkle"),
    ]);
    act(() => view.result.current.tool.setTool("text"));
    select(view, "b1");
    expect(view.result.current.tool.tool).toBe("bubble");
    select(view, "e1");
    expect(view.result.current.tool.tool).toBe("effect");

    act(() => view.result.current.tool.setTool("layers"));
    select(view, "s1");
    expect(view.result.current.tool.tool).toBe("layers");
  });

  it("turns select mode off when artwork is selected, even in the layer list", () => {
    const view = setup();
    putLayers(view, [artworkLayer("b1", "core/bubble-a"), artworkLayer("s1", "core/boom")]);
    act(() => view.result.current.tool.setTool("mosaic"));
    act(() => view.result.current.mosaic.setSelectMode(true));
    select(view, "b1");
    expect(view.result.current.tool).toMatchObject({ tool: "bubble" });
    expect(view.result.current.mosaic.selectMode).toBe(false);
  });

  it("ends the chosen tool's own mode when a tool is chosen, and when artwork is selected in the layer list", () => {
    const view = setup();
    putLayers(view, [artworkLayer("b1", "core/bubble-a")]);
    act(() => view.result.current.tool.setToolMode("picking"));
    act(() => view.result.current.tool.setTool("text"));
    expect(view.result.current.tool).toMatchObject({ tool: "text", toolMode: null });

    act(() => view.result.current.tool.setTool("layers"));
    act(() => view.result.current.tool.setToolMode("picking"));
    select(view, "b1");
    expect(view.result.current.tool).toMatchObject({ tool: "layers", toolMode: null });
  });

  it("does not switch again while the same category stays selected", () => {
    const view = setup();
    putLayers(view, [artworkLayer("b1", "core/bubble-a"), artworkLayer("b2", "core/bubble-a")]);
    select(view, "b1");
    expect(view.result.current.tool.tool).toBe("bubble");
    act(() => view.result.current.tool.setTool("text"));
    select(view, "b2");
    expect(view.result.current.tool.tool).toBe("text");
  });

  it("lets a locked artwork layer bring up its tool", () => {
    const view = setup();
    putLayers(view, [artworkLayer("s1", "core/boom", { locked: true })]);
    act(() => view.result.current.tool.setTool("pages"));
    select(view, "s1");
    expect(view.result.current.tool.tool).toBe("sfx");
    expect(view.result.current.selection.selectedSfxLayer).toBeNull();
  });
});

describe("the selection controller", () => {
  it("drops the selected panel when a layer is selected alone", () => {
    const view = setup();
    putLayers(view, [textLayer("t1")]);
    act(() => view.result.current.selection.setSelectedPanelId("panel-1"));
    expect(view.result.current.selection.selection).toEqual({ kind: "panel", ids: [], panelId: "panel-1" });
    select(view, "t1");
    expect(view.result.current.selection.selectedPanelId).toBeNull();
    expect(view.result.current.selection.selectedTextLayer?.id).toBe("t1");
  });
});

describe("the canvas controller's derived state", () => {
  it("shows the text ghost only while composing fresh text on an unlocked page", () => {
    const view = setup();
    const ghost = () => view.result.current.canvas.textGhost;
    act(() => view.result.current.tool.setTool("text"));
    act(() => view.result.current.editor.setForm((form) => ({ ...form, text: "  ドン  " })));
    expect(ghost()).toBeNull();
    act(() => view.result.current.canvas.setComposingText(true));
    expect(ghost()?.text).toBe("  ドン  ");

    act(() => view.result.current.editor.setForm((form) => ({ ...form, text: "   " })));
    expect(ghost()).toBeNull();
    act(() => view.result.current.editor.setForm((form) => ({ ...form, text: "ドン" })));

    putLayers(view, [textLayer("t1"), textLayer("t2", { locked: true })]);
    select(view, "t2");
    // The locked layer is not being edited, so the ghost previews a new layer from the form.
    expect(ghost()).not.toBeNull();
    select(view, "t1");
    expect(ghost()).toBeNull();
    select(view, null);
    act(() => view.result.current.editor.setForm((form) => ({ ...form, text: "ドン" })));
    expect(ghost()).not.toBeNull();

    act(() => view.result.current.tool.setTool("sfx"));
    expect(ghost()).toBeNull();
    act(() => view.result.current.tool.setTool("text"));
    act(() => view.result.current.editor.setPageLocked(view.result.current.editor.page.id, true));
    expect(ghost()).toBeNull();
  });
});

describe("the dialog state", () => {
  it("selects an unselected layer for its menu but keeps a multiple selection", () => {
    const view = setup();
    putLayers(view, [textLayer("a"), textLayer("b"), textLayer("c")]);
    act(() => view.result.current.editor.toggleSelectedLayer("a"));
    act(() => view.result.current.editor.toggleSelectedLayer("b"));

    const layers = view.result.current.editor.page.layers;
    act(() => view.result.current.dialogs.openLayerMenu({ clientX: 10, clientY: 20 }, layers[1]));
    expect(view.result.current.editor.selectedIds).toEqual(["a", "b"]);
    expect(view.result.current.dialogs.layerMenu).toEqual({ layerId: "b", clientX: 10, clientY: 20 });

    act(() => view.result.current.dialogs.openLayerMenu({ clientX: 30, clientY: 40 }, layers[2]));
    expect(view.result.current.editor.selectedIds).toEqual(["c"]);
    expect(view.result.current.dialogs.layerMenu).toEqual({ layerId: "c", clientX: 30, clientY: 40 });
    act(() => view.result.current.dialogs.closeLayerMenu());
    expect(view.result.current.dialogs.layerMenu).toBeNull();
  });

  describe("the missing-packs notice", () => {
    const pack = (id: string): RequiredPack => ({ id, name: { ja: id } });

    function openProject(view: Setup, requiredPacks: RequiredPack[]) {
      act(() => {
        const editor = view.result.current.editor;
        // An opened document is freshly read: none of its objects are the editor's.
        const opened: ProjectDocument = {
          ...editor.project,
          pages: editor.project.pages.map((page) => ({ ...page })),
          requiredPacks,
        };
        editor.replaceProject(opened, editor.assets, "/comics/ep.tvk");
        editor.setStatus("editor.status.projectOpened");
      });
    }

    function rerenderWith(view: Setup, registry: PackRegistry) {
      view.rerender({ ...(view.result.current as unknown as EditorProps), registry } as EditorProps);
    }

    it("comes up on opening, not again for edits, and again when the missing set changes", () => {
      const view = setup(registryWith([], ["core"]));
      expect(view.result.current.dialogs.showMissingWarning).toBe(false);

      openProject(view, [pack("core"), pack("extra"), pack("more")]);
      expect(view.result.current.dialogs.missingPacks.map((p) => p.id)).toEqual(["extra", "more"]);
      expect(view.result.current.dialogs.showMissingWarning).toBe(true);

      act(() => view.result.current.dialogs.setShowMissingWarning(false));
      putLayers(view, [textLayer("t1")]);
      act(() =>
        view.result.current.editor.setLayers((layers) => layers.map((layer) => ({ ...layer, x: layer.x + 5 }))),
      );
      expect(view.result.current.dialogs.showMissingWarning).toBe(false);

      // Installing an unrelated pack leaves the set as it was.
      rerenderWith(view, registryWith([], ["core", "unrelated"]));
      expect(view.result.current.dialogs.showMissingWarning).toBe(false);

      // Uninstalling a second required pack changes it.
      rerenderWith(view, registryWith([], ["unrelated"]));
      expect(view.result.current.dialogs.missingPacks.map((p) => p.id)).toEqual(["core", "extra", "more"]);
      expect(view.result.current.dialogs.showMissingWarning).toBe(true);
    });

    it("comes up again for another project missing the same packs, and never for none", () => {
      const view = setup(registryWith([], ["core"]));
      openProject(view, [pack("core")]);
      expect(view.result.current.dialogs.showMissingWarning).toBe(false);

      openProject(view, [pack("extra")]);
      act(() => view.result.current.dialogs.setShowMissingWarning(false));
      openProject(view, [pack("extra")]);
      expect(view.result.current.dialogs.showMissingWarning).toBe(true);
    });

    it("stays down when a save rewrites the pack list of the opened project", () => {
      const view = setup(registryWith([], []));
      openProject(view, [pack("extra")]);
      act(() => view.result.current.dialogs.setShowMissingWarning(false));
      act(() =>
        view.result.current.editor.setProject((project) => ({ ...project, requiredPacks: [...project.requiredPacks] })),
      );
      expect(view.result.current.dialogs.showMissingWarning).toBe(false);
      putLayers(view, [textLayer("t1")]);
      expect(view.result.current.dialogs.showMissingWarning).toBe(false);
    });
  });
});
