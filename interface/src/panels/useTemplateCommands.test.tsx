import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { editorTestProps } from "../editor/context/editorTesting";
import { renderInEditor } from "../app/appTesting";
import { i18n, initI18n } from "../i18n";
import { buildPackRegistry, type RegistryTemplate } from "../packs/registry";
import { confirmAction } from "../shared/confirmAction";
import { layoutFeature } from ".";
import { textFeature } from "../lettering/text";
import { pagesFeature } from "../pages";

vi.mock("../shared/confirmAction", () => ({ confirmAction: vi.fn() }));

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  vi.mocked(confirmAction).mockReset();
});

const PACK_TEMPLATE: RegistryTemplate = {
  key: `${"p".repeat(64)}/${"t".repeat(64)}`,
  packId: "p".repeat(64),
  templateId: "t".repeat(64),
  name: "Pack layout",
  width: 1066,
  height: 1491,
  panels: [
    {
      id: "top",
      points: [
        [0, 0],
        [1066, 0],
        [1066, 700],
        [0, 700],
      ],
    },
    {
      id: "bottom",
      points: [
        [0, 730],
        [1066, 730],
        [1066, 1491],
        [0, 1491],
      ],
    },
  ],
  printPreset: "B5",
  sortOrder: 0,
};

function setup() {
  const registry = { ...buildPackRegistry([], "en"), templates: [PACK_TEMPLATE] };
  const context = renderInEditor(null, editorTestProps({ registry }), [layoutFeature, textFeature, pagesFeature]);
  return { context, editor: () => context().editor };
}

describe("the template commands", () => {
  it("apply a pack template by its key and keep the chosen paper and gutter for the project", async () => {
    const { context, editor } = setup();
    await act(() => context().template.applyTemplate(PACK_TEMPLATE.key, "A4", 3));
    expect(confirmAction).not.toHaveBeenCalled();
    expect(editor().page.template?.id).toBe(PACK_TEMPLATE.key);
    expect(editor().page.template?.panels.map((panel) => panel.id)).toEqual(["top", "bottom"]);
    expect(editor().page.canvas).toEqual({ width: 1225, height: 1718 });
    expect(editor().project.editor).toMatchObject({ standardPaper: "A4", standardGutterMm: 3 });
  });

  it("ask before laying out a page that holds layers, and leave it as it was when declined", async () => {
    const { context, editor } = setup();
    act(() => editor().insertText({ ...editor().project.editor.form, text: "Boom" }, false));
    const before = editor().page;
    vi.mocked(confirmAction).mockResolvedValueOnce(false);
    await act(() => context().template.applyTemplate("3koma-01", "B5", 5));
    expect(confirmAction).toHaveBeenCalledWith(i18n.t("editor.template.applyConfirm"));
    expect(editor().page).toBe(before);

    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    await act(() => context().template.applyTemplate("3koma-01", "B5", 5));
    expect(editor().page.template?.panels).toHaveLength(3);
    expect(editor().page.layers).toEqual(before.layers);
  });

  it("refuse an unknown id with its message", async () => {
    const { context } = setup();
    await expect(context().template.applyTemplate("nope", "B5", 5)).rejects.toThrow("unknown template: nope");
  });

  it("clear the page back to its paper's one panel only when confirmed", async () => {
    const { context, editor } = setup();
    await act(() => context().template.applyTemplate("4koma-03", "B5", 5));
    act(() => context().selection.setSelectedPanelId("panel-2"));
    vi.mocked(confirmAction).mockResolvedValueOnce(false);
    await act(() => context().template.clearAll());
    expect(editor().page.template?.id).toBe("4koma-03");

    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    await act(() => context().template.clearAll());
    expect(confirmAction).toHaveBeenLastCalledWith(i18n.t("editor.canvas.clearAllConfirm"));
    expect(editor().page.template?.id).toBe("full");
    expect(editor().page.template?.panels[0].points).toEqual([
      [0, 0],
      [1066, 0],
      [1066, 1491],
      [0, 1491],
    ]);
    expect(context().selection.selectedPanelId).toBeNull();
  });
});
