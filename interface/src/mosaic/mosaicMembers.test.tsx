import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { APP_COMPOSITION } from "../app/appTesting";
import { editorTestProps } from "../editor/context/editorTesting";
import { useEditorController, type EditorProps } from "../editor/context/useEditorController";
import { textLayer } from "../editor/canvas/testLayers";

function setup() {
  return renderHook((p: EditorProps) => useEditorController(p, APP_COMPOSITION), { initialProps: editorTestProps() });
}

afterEach(() => {
  // Unmounted, so that no editor's timers (the mosaic preview's) outlive the test.
  cleanup();
  document.body.innerHTML = "";
});

describe("the mosaic's members", () => {
  it("paints with the mosaic only on an unlocked page, in painting mode, with nothing selected", () => {
    const view = setup();
    act(() => void view.result.current.editor.setLayers(() => [textLayer("t1")]));
    act(() => view.result.current.tool.setTool("mosaic"));
    expect(view.result.current.mosaicPainting).toBe(true);

    act(() => view.result.current.mosaic.setSelectMode(true));
    expect(view.result.current.mosaicPainting).toBe(false);
    act(() => view.result.current.mosaic.setSelectMode(false));
    act(() => view.result.current.selection.setSelectedPanelId("panel-1"));
    expect(view.result.current.mosaicPainting).toBe(false);
    act(() => view.result.current.selection.setSelectedPanelId(null));
    act(() => view.result.current.editor.selectLayer("t1"));
    expect(view.result.current.mosaicPainting).toBe(false);
    act(() => view.result.current.editor.selectLayer(null));
    act(() => view.result.current.editor.setPageLocked(view.result.current.editor.page.id, true));
    expect(view.result.current.mosaicPainting).toBe(false);
  });
});
