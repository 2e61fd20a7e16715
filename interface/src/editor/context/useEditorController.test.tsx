import { act, renderHook, waitFor } from "@testing-library/react";
import { APP_COMPOSITION } from "../../app/appTesting";
import { afterEach, describe, expect, it, vi } from "vitest";
import { stubHost, type HostStub } from "../../project-files/hostStub";
import { DEFAULT_APP_SETTINGS } from "../../settings/appSettings";
import { useEditorController } from "./useEditorController";
import { editorTestProps } from "./editorTesting";

let host: HostStub | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

function setup() {
  const props = editorTestProps();
  return renderHook(() => useEditorController(props, APP_COMPOSITION));
}

describe("the editor context", () => {
  it("lists its members in their order", () => {
    const { result } = setup();
    expect(Object.keys(result.current)).toEqual([
      "registry",
      "startupError",
      "onOpenPacks",
      "editor",
      "effectStyle",
      "tutorial",
      "flash",
      "userPresets",
      "customTemplates",
      "appSettings",
      "refs",
      "loading",
      "pageAssetsFor",
      "resolveLayerSrc",
      "session",
      "selection",
      "background",
      "tool",
      "canvas",
      "panelEdit",
      "panelTargets",
      "mosaic",
      "mosaicPainting",
      "sfx",
      "template",
      "exporting",
      "dialogs",
      "spreadReader",
    ]);
  });

  it("switches to the tool a tour step shows, expanding a folded panel, and leaves it elsewhere", () => {
    const { result } = setup();
    act(() => result.current.tool.togglePanel());
    act(() => result.current.tutorial.setStep(1));
    expect([result.current.tutorial.step, result.current.tool.tool, result.current.tool.panelCollapsed]).toEqual([
      1,
      "upload",
      false,
    ]);
    act(() => result.current.tutorial.setStep(2));
    expect(result.current.tool.tool).toBe("text");
    act(() => result.current.tutorial.setStep(1));
    expect(result.current.tool.tool).toBe("upload");
    act(() => result.current.tutorial.setStep(3));
    expect(result.current.tool.tool).toBe("sfx");

    act(() => result.current.tool.setTool("layers"));
    for (const step of [4, 5, 0]) {
      act(() => result.current.tutorial.setStep(step));
      expect([result.current.tutorial.step, result.current.tool.tool]).toEqual([step, "layers"]);
    }
  });

  it("flashes the page limit when a page is added to a full project", () => {
    const { result } = setup();
    act(() =>
      result.current.editor.setProject((project) => ({
        ...project,
        pages: Array.from({ length: 200 }, (_, index) => ({ ...project.pages[0], id: `page-${index + 1}` })),
      })),
    );
    act(() => result.current.editor.addPage());
    expect(result.current.editor.status).toBe("editor.status.pageLimitReached");
    expect(result.current.flash.flash).toEqual({ id: 1, messageKey: "editor.status.pageLimitReached" });
  });

  it("flashes the lock for page outcomes on a locked page, but not for edits the store refuses", () => {
    const { result } = setup();
    act(() => result.current.editor.setPageLocked(result.current.editor.page.id, true));

    act(() => result.current.editor.updatePage((page) => ({ ...page, name: "renamed" })));
    expect(result.current.editor.status).toBe("editor.status.pageLocked");
    expect(result.current.flash.flash).toBeNull();

    act(() => result.current.editor.setPageStatus("editor.status.sfxInserted"));
    expect(result.current.editor.status).toBe("editor.status.pageLocked");
    expect(result.current.flash.flash?.messageKey).toBe("editor.status.pageLocked");
  });

  it("hands one store for the editor's life, whose setters flash like the view's", () => {
    const { result } = setup();
    const { store } = result.current.editor;
    act(() => store.setPageLocked(store.getState().page.id, true));
    expect(result.current.editor.store).toBe(store);

    act(() => store.setPageStatus("editor.status.sfxInserted"));
    expect(result.current.editor.status).toBe("editor.status.pageLocked");
    expect(result.current.flash.flash?.messageKey).toBe("editor.status.pageLocked");
  });

  it("changes the status without a flash for keys outside the set", () => {
    const { result } = setup();
    act(() => result.current.editor.setStatus("editor.status.pageAdded"));
    expect(result.current.editor.status).toBe("editor.status.pageAdded");
    expect(result.current.flash.flash).toBeNull();

    act(() => result.current.editor.setStatus("editor.status.textRequired"));
    expect(result.current.flash.flash).toEqual({ id: 1, messageKey: "editor.status.textRequired" });
  });

  it("gives each store's notice in turn when several stores are in trouble at once", async () => {
    const reads = new Map<string, number>();
    host = stubHost((name) => {
      reads.set(name, (reads.get(name) ?? 0) + 1);
      // The presets were kept aside (the first read fails, the second finds no file); the templates
      // file cannot be read at all.
      if (name === "read_user_presets") {
        if (reads.get(name) === 1) throw "JSON error: EOF while parsing";
        return { colors: [], gradients: [], favoriteFonts: [], hiddenPackPresetKeys: [] };
      }
      if (name === "read_custom_templates") throw "I/O error: Permission denied";
      return null;
    });
    const settingsNoticeTaken = vi.fn();
    const props = editorTestProps({
      appSettings: {
        settings: DEFAULT_APP_SETTINGS,
        loaded: true,
        notice: "damaged",
        acknowledgeNotice: settingsNoticeTaken,
        update: () => {},
      },
    });
    const { result } = renderHook(() => useEditorController(props, APP_COMPOSITION));
    await waitFor(() => expect(result.current.customTemplates.notice).toBeNull());
    await waitFor(() => expect(reads.get("read_custom_templates")).toBe(2));
    await act(async () => {});

    const seen: string[] = [];
    while (result.current.flash.flash) {
      seen.push(result.current.flash.flash.messageKey);
      act(() => result.current.flash.dismiss());
    }
    expect(seen.sort()).toEqual([
      "editor.status.presetsDamaged",
      "editor.status.settingsDamaged",
      "editor.status.templatesUnreadable",
    ]);
    expect(settingsNoticeTaken).toHaveBeenCalled();
  });
});
