import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DragDropEvent } from "../../bridge/plugins";
import { removeFakeHost } from "../../shared/testing/fakeHost";
import { useEditorStore } from "../store/useEditorStore";
import { useHtmlFileDropGuard } from "./htmlFileDropGuard";
import { isImportablePath } from "./importablePath";
import { panelIdAt, usePanelTargets } from "../../panels/panelTargets";
import { useCanvasController, type FileDropRoutes } from "./useCanvasController";

describe("isImportablePath", () => {
  it.each([
    ["/home/ren/scan.png", true],
    ["C:\\art\\Cover.JPG", true],
    ["photo.jpeg", true],
    ["/x/y.webp", true],
    ["/x/logo.Svg", true],
    ["/x/anim.gif", false],
    ["/x/.png", false],
    ["/x/.hidden.png", true],
    ["/x/notes", false],
    ["/x.png/folder", false],
    ["/x/trailing.", false],
  ])("%s: %s", (path, importable) => {
    expect(isImportablePath(path)).toBe(importable);
  });
});

function rect(left: number, top: number, width: number, height: number): DOMRect {
  return {
    left,
    top,
    width,
    height,
    right: left + width,
    bottom: top + height,
    x: left,
    y: top,
    toJSON: () => ({}),
  } as DOMRect;
}

describe("window file drops", () => {
  let emit: (event: DragDropEvent) => void;
  let unlisten: ReturnType<typeof vi.fn<() => void>>;

  beforeEach(() => {
    unlisten = vi.fn<() => void>();
    window.__brindlework = {
      invoke: vi.fn(),
      listen: vi.fn(async (_name: string, handler: (payload: unknown) => void) => {
        emit = handler;
        return unlisten;
      }),
    };
    Object.defineProperty(window, "devicePixelRatio", { value: 2, configurable: true });
  });
  afterEach(() => {
    removeFakeHost();
    Object.defineProperty(window, "devicePixelRatio", { value: 1, configurable: true });
  });

  async function setup() {
    // The viewport covers (0,0)-(500,400) in CSS pixels; the page starts at (50,50), shown at half size.
    const viewport = document.createElement("div");
    viewport.getBoundingClientRect = () => rect(0, 0, 500, 400);
    const stage = document.createElement("div");
    stage.getBoundingClientRect = () => rect(50, 50, 533, 745.5);
    const refs = { stageRef: { current: stage }, viewportRef: { current: viewport } };
    const file = new File(["png"], "scan.png", { type: "image/png" });
    const routes: FileDropRoutes = {
      run: vi.fn(async (action: () => Promise<void>) => action()),
      readImageAsFile: vi.fn(async () => file),
      setPanelImage: vi.fn(),
      addImageFile: vi.fn(),
      trackImport: (work) => work(),
    };
    const view = renderHook(() => {
      const editor = useEditorStore(null);
      const canvas = useCanvasController({
        editor,
        refs,
        previewsTextForm: false,
        selectedTextLayer: null,
        dropRoutes: routes,
        dropTargetAt: (point) => panelIdAt(editor.getState().page, point),
      });
      const { panelTargets } = usePanelTargets({ editor, canvas, selection: { selectedPanelId: null } });
      return { editor, canvas, panelTargets };
    });
    act(() => view.result.current.editor.setZoom(0.5));
    act(
      () =>
        void view.result.current.editor.updatePage((page) => ({
          ...page,
          template: {
            id: "one",
            panels: [
              {
                id: "panel-1",
                points: [
                  [0, 0],
                  [200, 0],
                  [200, 200],
                  [0, 200],
                ],
                offsetX: 0,
                offsetY: 0,
                scale: 1,
                rotation: 0,
              },
            ],
          },
        })),
    );
    await act(async () => {});
    return { view, routes, file };
  }

  // Physical pixels: twice the CSS pixels at this ratio.
  const at = (cssX: number, cssY: number) => ({ x: cssX * 2, y: cssY * 2 });

  it("tracks the page point under an importable file and the panel beneath it", async () => {
    const { view } = await setup();
    act(() => emit({ type: "enter", paths: ["/x/anim.gif"], position: at(100, 100) }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).toBeNull();

    act(() => emit({ type: "enter", paths: ["/x/anim.gif", "/x/scan.PNG"], position: at(100, 100) }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).toEqual({ x: 100, y: 100 });
    expect(view.result.current.panelTargets.dragPanelId).toBe("panel-1");

    act(() => emit({ type: "over", position: at(250, 250) }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).toEqual({ x: 400, y: 400 });
    expect(view.result.current.panelTargets.dragPanelId).toBeNull();

    act(() => emit({ type: "over", position: at(600, 100) }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).toBeNull();
    act(() => emit({ type: "over", position: at(500, 400) }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).not.toBeNull();

    act(() => emit({ type: "leave" }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).toBeNull();
    act(() => emit({ type: "over", position: at(100, 100) }));
    expect(view.result.current.canvas.canvasDrop.dragPoint).toBeNull();
  });

  it("puts a file dropped on a panel into it, and one dropped between panels on the page", async () => {
    const { view, routes, file } = await setup();
    await act(async () => emit({ type: "drop", paths: ["/x/notes.txt", "/x/scan.png"], position: at(100, 100) }));
    expect(routes.readImageAsFile).toHaveBeenCalledWith("/x/scan.png");
    expect(routes.setPanelImage).toHaveBeenCalledWith("panel-1", file);
    expect(routes.addImageFile).not.toHaveBeenCalled();

    await act(async () => emit({ type: "drop", paths: ["/x/b.webp"], position: at(250, 250) }));
    expect(routes.addImageFile).toHaveBeenCalledWith(file, { x: 400, y: 400 });
    expect(routes.run).toHaveBeenCalledTimes(2);
    expect(view.result.current.canvas.canvasDrop.dragPoint).toBeNull();
  });

  it("ignores drops outside the viewport and drops without an importable file", async () => {
    const { routes } = await setup();
    await act(async () => emit({ type: "drop", paths: ["/x/scan.png"], position: at(501, 100) }));
    await act(async () => emit({ type: "drop", paths: ["/x/anim.gif", "/x/.png"], position: at(100, 100) }));
    expect(routes.run).not.toHaveBeenCalled();
  });

  it("stops listening when the editor goes away", async () => {
    const { view } = await setup();
    view.unmount();
    expect(unlisten).toHaveBeenCalledTimes(1);
  });
});

describe("the page's own file drops", () => {
  function dragEvent(type: string, types: string[]): Event {
    const event = new Event(type, { bubbles: true, cancelable: true });
    Object.defineProperty(event, "dataTransfer", { value: { types, dropEffect: "copy" } });
    return event;
  }

  it("never reach the page's elements when they carry files; other drags pass", () => {
    const view = renderHook(() => useHtmlFileDropGuard());
    const target = document.createElement("div");
    document.body.append(target);
    const seen = vi.fn();
    target.addEventListener("drop", seen);
    target.addEventListener("dragover", seen);

    const fileDrop = dragEvent("drop", ["Files"]);
    target.dispatchEvent(fileDrop);
    const fileOver = dragEvent("dragover", ["Files", "text/uri-list"]);
    target.dispatchEvent(fileOver);
    expect(seen).not.toHaveBeenCalled();
    expect([fileDrop.defaultPrevented, fileOver.defaultPrevented]).toEqual([true, true]);

    const tileDrop = dragEvent("drop", ["text/plain"]);
    target.dispatchEvent(tileDrop);
    expect(seen).toHaveBeenCalledTimes(1);
    expect(tileDrop.defaultPrevented).toBe(false);

    view.unmount();
    target.dispatchEvent(dragEvent("drop", ["Files"]));
    expect(seen).toHaveBeenCalledTimes(2);
    target.remove();
  });
});
