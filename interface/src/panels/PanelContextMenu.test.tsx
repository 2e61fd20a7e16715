import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { panelImageEntryPath } from "../document/entryPaths";
import type { Panel } from "../document/schema";
import { EditorAssemblyProvider } from "../editor/assembly/editorFeatures";
import { recordingAssembly } from "../editor/commands/menus/menuTesting";
import { renderInEditor } from "../app/appTesting";
import { i18n, initI18n } from "../i18n";
import { confirmAction } from "../shared/confirmAction";
import { layoutFeature } from ".";
import { PanelContextMenu } from "./PanelContextMenu";
import { SAVE_TEMPLATE_DIALOG } from "./menu/saveLayoutAsTemplate";
import { picturesFeature } from "../pictures";

beforeAll(async () => {
  await initI18n();
  await i18n.changeLanguage("en");
});
vi.mock("../shared/confirmAction", () => ({ confirmAction: vi.fn() }));

afterEach(() => {
  cleanup();
  vi.mocked(confirmAction).mockReset();
});

interface PageSetup {
  panels?: number;
  paper?: boolean;
  hasImage?: boolean;
  gutterMm?: 3 | 5;
  editMode?: boolean;
}

// The record names each command as the menu's old callbacks did.
const CALL_NAMES = {
  choosePanelPicture: "chooseImage",
  togglePanelEditing: "toggleEditMode",
  choosePanelGutter: "gutterMm",
};

/** The menu for `panel-1` of a page with `panels` panels; its commands only record their calls. */
function setup(
  { panels = 2, paper = false, hasImage = false, gutterMm = 5, editMode = false }: PageSetup = {},
  recording = true,
) {
  const { assembly, calls } = recordingAssembly([layoutFeature], CALL_NAMES);
  const menu = <PanelContextMenu at={{ x: 20, y: 20 }} panelId="panel-1" onClose={() => calls.push("close")} />;
  const context = renderInEditor(
    recording ? <EditorAssemblyProvider value={assembly}>{menu}</EditorAssemblyProvider> : menu,
    undefined,
    [layoutFeature, picturesFeature],
  );
  const panel = (index: number): Panel => ({
    id: `panel-${index + 1}`,
    points: [
      [index * 10, 0],
      [index * 10 + 8, 0],
      [index * 10 + 8, 8],
    ],
    offsetX: 0,
    offsetY: 0,
    scale: 1,
    rotation: 0,
    ...(index === 0 && hasImage ? { imageFile: panelImageEntryPath(context().editor.page.id, "panel-1") } : {}),
  });
  act(() => {
    const { editor } = context();
    editor.setProject((project) => ({ ...project, editor: { ...project.editor, standardGutterMm: gutterMm } }));
    editor.updatePage((page) => ({
      ...page,
      template: {
        id: "test",
        panels: Array.from({ length: panels }, (_, index) => panel(index)),
        ...(paper ? { printPreset: "B5" as const } : {}),
      },
    }));
  });
  if (editMode) act(() => context().panelEdit.toggleEditMode());
  return { calls, context };
}

const groups = () => screen.getAllByRole("group").map((group) => group.getAttribute("aria-label"));

describe("PanelContextMenu", () => {
  it("on a page without paper has no fit, gutter or template entries", () => {
    setup();
    expect(groups()).toEqual(["Image", "Panel layout", "Edit"]);
    expect(screen.queryAllByRole("menuitemradio")).toHaveLength(0);
  });

  it("with a paper offers the gutter choices with a tick on the current one, fitting and saving", () => {
    const { calls } = setup({ paper: true, gutterMm: 3 });
    expect(groups()).toEqual(["Image", "Panel layout", "Finish", "Edit", "Template"]);
    const radios = screen.getAllByRole("menuitemradio");
    expect(radios.map((radio) => [radio.textContent, radio.getAttribute("aria-checked")])).toEqual([
      ["✓Gutter 3mm", "true"],
      ["Gutter 5mm", "false"],
    ]);
    fireEvent.click(radios[1]);
    expect(calls).toEqual(["close", "gutterMm 5"]);
  });

  it("closes, then acts on the panel; the last panel and the panel limit disable their items with a reason", () => {
    const { calls } = setup({ panels: 1, hasImage: true, editMode: true });
    const remove = screen.getByRole("menuitem", { name: "Delete panel" }) as HTMLButtonElement;
    expect([remove.disabled, remove.title]).toEqual([true, "The last panel cannot be deleted"]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Finish editing shapes" }));
    expect(calls).toEqual(["close", "toggleEditMode"]);
    fireEvent.click(screen.getByRole("menuitem", { name: "Replace the image" }));
    expect(calls).toEqual(["close", "toggleEditMode", "close", "chooseImage panel-1"]);
    expect(screen.getByRole("menuitem", { name: "Remove the panel image" })).toBeTruthy();
    cleanup();

    setup({ panels: 20 });
    expect((screen.getByRole("menuitem", { name: "Split vertically (left / right)" }) as HTMLButtonElement).title).toBe(
      "Panel limit reached",
    );
  });

  it("runs its own commands on the editor: the gutter, the picture once confirmed, the mode and the dialog", async () => {
    const { context } = setup({ paper: true, hasImage: true }, false);
    const menuItem = (name: string) => screen.getByRole("menuitem", { name });
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Gutter 3mm" }));
    await waitFor(() => expect(context().editor.project.editor.standardGutterMm).toBe(3));

    vi.mocked(confirmAction).mockResolvedValue(true);
    fireEvent.click(menuItem("Remove the panel image"));
    await waitFor(() => expect(context().editor.page.template?.panels[0].imageFile).toBeUndefined());
    expect(vi.mocked(confirmAction)).toHaveBeenCalledWith("Remove this panel's image?");

    fireEvent.click(menuItem("Edit panel shapes"));
    expect(context().panelEdit.editMode).toBe(true);
    fireEvent.click(menuItem("Save layout as template…"));
    expect(context().dialogs.openOverlays).toEqual([SAVE_TEMPLATE_DIALOG]);
  });
});
