import { act, cleanup, fireEvent } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { panelImageEntryPath } from "../../document/entryPaths";
import { editorTestProps } from "../../editor/context/editorTesting";
import { renderInEditor } from "../../app/appTesting";
import { i18n, initI18n } from "../../i18n";
import { confirmAction } from "../../shared/confirmAction";
import { layoutFeature } from "..";
import { pagesFeature } from "../../pages";

vi.mock("../../shared/confirmAction", () => ({ confirmAction: vi.fn() }));

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  vi.mocked(confirmAction).mockReset();
});

async function onTemplate(id: string) {
  // With the feature's keys, as the editor is assembled.
  const context = renderInEditor(null, editorTestProps(), [layoutFeature, pagesFeature]);
  await act(() => context().template.applyTemplate(id, "B5", 5));
  const editor = () => context().editor;
  const panelEdit = () => context().panelEdit;
  const points = (panelId: string) => editor().page.template!.panels.find((panel) => panel.id === panelId)!.points;
  return { context, editor, panelEdit, points };
}

const key = (name: string, init: KeyboardEventInit = {}) =>
  act(() => void fireEvent.keyDown(window, { key: name, ...init }));
const contextMenuAt = (clientX: number, clientY: number) =>
  new MouseEvent("contextmenu", { clientX, clientY, cancelable: true }) as never;

describe("the panel edit controller", () => {
  it("enters and leaves the mode with its statuses; a locked page stays out of it, and locking ends it", async () => {
    const { editor, panelEdit } = await onTemplate("2koma-03");
    act(() => editor().setPageLocked(editor().page.id, true));
    act(() => panelEdit().toggleEditMode());
    expect([panelEdit().editMode, editor().status]).toEqual([false, "editor.status.pageLocked"]);

    act(() => editor().setPageLocked(editor().page.id, false));
    act(() => panelEdit().toggleEditMode());
    expect([panelEdit().editMode, editor().status]).toEqual([true, "editor.status.panelEditOn"]);
    expect(panelEdit().gutters).toHaveLength(1);

    act(() => editor().setPageLocked(editor().page.id, true));
    expect(panelEdit().editMode).toBe(false);
    expect(panelEdit().gutters).toEqual([]);
  });

  it("leaves with Escape and sizes the selected panel by 0.1 mm with the arrows, only while editing", async () => {
    const { context, editor, panelEdit, points } = await onTemplate("2koma-03");
    key("ArrowLeft");
    expect(points("panel-1")[0][0]).toBe(107.734);

    act(() => panelEdit().toggleEditMode());
    key("ArrowLeft");
    expect(editor().status).toBe("editor.status.panelNudgeSelect");

    act(() => context().selection.setSelectedPanelId("panel-1"));
    key("ArrowLeft");
    expect(points("panel-1")[0][0]).toBeCloseTo(107.167, 3);
    expect(points("panel-1")[1][0]).toBeCloseTo(107.167, 3);
    key("ArrowLeft", { shiftKey: true });
    expect(points("panel-1")[0][0]).toBeCloseTo(107.734, 3);
    // Ctrl+arrow and keys typed in a field are not nudges.
    key("ArrowLeft", { ctrlKey: true });
    expect(points("panel-1")[0][0]).toBeCloseTo(107.734, 3);
    const input = document.body.appendChild(document.createElement("input"));
    act(() => void fireEvent.keyDown(input, { key: "Escape" }));
    expect(panelEdit().editMode).toBe(true);
    input.remove();

    key("Escape");
    expect([panelEdit().editMode, editor().status]).toEqual([false, "editor.status.panelEditOff"]);
  });

  it("opens the menu on a panel, selecting it, and runs the menu's actions on that panel", async () => {
    const { context, editor, panelEdit } = await onTemplate("2koma-03");
    act(() => editor().selectLayer(null));
    act(() => panelEdit().openMenu(contextMenuAt(120, 340), "panel-2"));
    expect(panelEdit().menu).toEqual({ panelId: "panel-2", clientX: 120, clientY: 340 });
    expect(context().selection.selectedPanelId).toBe("panel-2");

    act(() => panelEdit().chooseSplit("vertical"));
    expect(panelEdit().menu).toBeNull();
    expect(editor().page.template!.panels).toHaveLength(3);
    // panel-1 kept its shape: the split cut panel-2.
    expect(editor().page.template!.panels[0].points[0]).toEqual([107.734, 731.3245]);
  });

  it("asks before deleting a panel with a picture, and deletes it only when confirmed", async () => {
    const { editor, panelEdit } = await onTemplate("2koma-03");
    const pageId = editor().page.id;
    act(() =>
      editor().replacePage(pageId, (page) => ({
        ...page,
        template: {
          ...page.template!,
          panels: page.template!.panels.map((panel) =>
            panel.id === "panel-1"
              ? { ...panel, imageFile: panelImageEntryPath(pageId, "panel-1"), imageWidth: 10, imageHeight: 10 }
              : panel,
          ),
        },
      })),
    );
    act(() => panelEdit().openMenu(contextMenuAt(0, 0), "panel-1"));
    vi.mocked(confirmAction).mockResolvedValueOnce(false);
    await act(() => panelEdit().deleteMenuPanel());
    expect(confirmAction).toHaveBeenCalledWith(i18n.t("editor.template.deletePanelConfirm"));
    expect(editor().page.template!.panels).toHaveLength(2);

    act(() => panelEdit().openMenu(contextMenuAt(0, 0), "panel-1"));
    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    await act(() => panelEdit().deleteMenuPanel());
    expect(editor().page.template!.panels.map((panel) => panel.id)).toEqual(["panel-1"]);
    expect(editor().status).toBe("editor.status.panelDeleted");
  });
});

describe("changing the project's gutter", () => {
  it("respaces the page without asking when its gutters are all the old width; the current width does nothing", async () => {
    const { context, editor, points } = await onTemplate("2koma-01");
    act(() => context().panelEdit.openMenu(contextMenuAt(0, 0), "panel-1"));
    await act(() => context().template.changeGutterMm(3));
    expect(confirmAction).not.toHaveBeenCalled();
    expect(context().panelEdit.menu).toBeNull();
    expect(editor().project.editor.standardGutterMm).toBe(3);
    expect(editor().status).toBe("editor.status.gutterChanged");
    // 5.670 px each way: a 17.011-pixel gap centred on y 745.5.
    expect(points("panel-1")[0][1]).toBeCloseTo(736.995, 3);
    expect(points("panel-2")[0][1]).toBeCloseTo(754.005, 3);

    const page = editor().page;
    await act(() => context().template.changeGutterMm(3));
    expect(editor().page).toBe(page);
  });

  it("asks first on a page with gutters adjusted by hand, and changes nothing when declined", async () => {
    const { context, editor, points } = await onTemplate("2koma-01");
    const moved = points("panel-1").map(([x, y]) => [x, y === 731.3245 ? 700 : y] as [number, number]);
    act(() => void editor().setPanelShapes(new Map([["panel-1", moved]])));
    act(() => editor().history.endGesture());
    vi.mocked(confirmAction).mockResolvedValueOnce(false);
    await act(() => context().template.changeGutterMm(3));
    expect(confirmAction).toHaveBeenCalledWith(i18n.t("editor.template.gutterRespaceConfirm"));
    expect(editor().project.editor.standardGutterMm ?? 5).toBe(5);
    expect(points("panel-1")[0][1]).toBe(700);

    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    await act(() => context().template.changeGutterMm(3));
    expect(editor().project.editor.standardGutterMm).toBe(3);
    expect(points("panel-2")[0][1] - points("panel-1")[0][1]).toBeCloseTo(17.011, 3);
  });
});
