import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { APP_COMPOSITION } from "../app/appTesting";
import { editorTestProps } from "../editor/context/editorTesting";
import { useEditorController, type EditorProps } from "../editor/context/useEditorController";

function setup() {
  return renderHook((p: EditorProps) => useEditorController(p, APP_COMPOSITION), { initialProps: editorTestProps() });
}

afterEach(() => {
  // Unmounted, so that no editor's timers (the mosaic preview's) outlive the test.
  cleanup();
  document.body.innerHTML = "";
});

describe("the panels as drop targets", () => {
  it("offers copying a panel's picture only while another panel is empty", () => {
    const view = setup();
    const square = (x: number): [number, number][] => [
      [x, 0],
      [x + 100, 0],
      [x + 100, 100],
      [x, 100],
    ];
    const withPanels = (images: boolean[]) =>
      act(() =>
        view.result.current.editor.updatePage((page) => ({
          ...page,
          template: {
            id: "three",
            panels: images.map((hasImage, index) => ({
              id: `panel-${index + 1}`,
              points: square(index * 120),
              offsetX: 0,
              offsetY: 0,
              scale: 1,
              rotation: 0,
              ...(hasImage ? { imageFile: `pages/p/panels/panel-${index + 1}.png` } : {}),
            })),
          },
        })),
      );
    withPanels([false, true, true]);
    act(() => view.result.current.selection.setSelectedPanelId("panel-1"));
    expect(view.result.current.panelTargets.canCopyPanel).toBe(false);
    withPanels([false, false, true]);
    expect(view.result.current.panelTargets.canCopyPanel).toBe(true);

    expect(view.result.current.panelTargets.panelAtPoint({ x: 50, y: 50 })).toBe("panel-1");
    expect(view.result.current.panelTargets.panelAtPoint({ x: 110, y: 50 })).toBeNull();
    expect(view.result.current.panelTargets.panelAtPoint({ x: 300, y: 99 })).toBe("panel-3");
  });
});
