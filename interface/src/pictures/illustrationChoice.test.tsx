import { act, cleanup } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { EMPTY_STORE_HANDLERS } from "../editor/context/editorTesting";
import { renderInEditor } from "../app/appTesting";
import { stubPreviewUrls, type PreviewUrlLedger } from "../editor/store/previewUrlStub";
import { createAssetFile } from "../document/projectAssets";
import { i18n, initI18n } from "../i18n";
import { confirmAction } from "../shared/confirmAction";
import { installFakeHost, removeFakeHost } from "../shared/testing/fakeHost";
import { scaledToFit } from "./backgroundSize";
import { chooseImagePath } from "./readImageAsFile";
import { layoutFeature } from "../panels";
import { textFeature } from "../lettering/text";
import { picturesFeature } from ".";
import { pagesFeature } from "../pages";

const FEATURES = [picturesFeature, layoutFeature, textFeature, pagesFeature];

vi.mock("../shared/confirmAction", () => ({ confirmAction: vi.fn() }));
// The dialog answers a path; the host reads a file whose name says its size ("6000x8000.png").
vi.mock("./readImageAsFile", async (original) => ({
  ...(await original<typeof import("./readImageAsFile")>()),
  chooseImagePath: vi.fn(),
  readImageAsFile: async (path: string) => new File([new Uint8Array([137, 80])], path, { type: "image/png" }),
}));
// The web view decodes and scales; here the picture takes the size its name gives, scaled to fit a page.
vi.mock("./backgroundScaling", () => ({
  convertIllustration: async (file: File, path: string) => {
    const [width, height] = file.name.split(".")[0].split("x").map(Number);
    const size = scaledToFit({ width, height }, 4096);
    return { file: createAssetFile(path, file), ...size, scaled: size.width !== width };
  },
}));

let urls: PreviewUrlLedger;
beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
beforeEach(() => {
  urls = stubPreviewUrls();
  installFakeHost(EMPTY_STORE_HANDLERS);
});
afterEach(() => {
  cleanup();
  removeFakeHost();
  urls.restore();
  vi.mocked(confirmAction).mockReset();
  vi.mocked(chooseImagePath).mockReset();
});

describe("choosing an illustration", () => {
  it("replaces the panels by the chosen picture on a canvas of its size, scaling one beyond 4096 px", async () => {
    const context = renderInEditor(null, undefined, FEATURES);
    vi.mocked(chooseImagePath).mockResolvedValueOnce("600x400.png");
    await act(() => context().template.chooseIllustration());
    // An empty page has nothing to shift: no question.
    expect(confirmAction).not.toHaveBeenCalled();
    let { page, status } = context().editor;
    expect(page.template).toBeUndefined();
    expect(page.canvas).toEqual({ width: 600, height: 400 });
    expect(page.backgroundFile).toBe(`pages/${page.id}/background.png`);
    expect(status).toBe("editor.status.backgroundLoaded");

    // Choosing again replaces the picture, after asking, since the page now shows one.
    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    vi.mocked(chooseImagePath).mockResolvedValueOnce("6000x8000.png");
    await act(() => context().template.chooseIllustration());
    expect(confirmAction).toHaveBeenCalledWith(i18n.t("editor.template.applyConfirm"));
    ({ page, status } = context().editor);
    expect(page.canvas).toEqual({ width: 3072, height: 4096 });
    expect(status).toBe("editor.status.backgroundScaled");
    expect(context().flash.flash?.messageKey).toBe("editor.status.backgroundScaled");
  });

  it("changes nothing when the question is declined or the dialog cancelled, and nothing on a locked page", async () => {
    const context = renderInEditor(null, undefined, FEATURES);
    act(() => void context().editor.insertText({ ...context().editor.project.editor.form, text: "Boom" }, false));
    const before = context().editor.page;

    vi.mocked(confirmAction).mockResolvedValueOnce(false);
    await act(() => context().template.chooseIllustration());
    expect(chooseImagePath).not.toHaveBeenCalled();
    vi.mocked(confirmAction).mockResolvedValueOnce(true);
    vi.mocked(chooseImagePath).mockResolvedValueOnce(null);
    await act(() => context().template.chooseIllustration());
    expect(context().editor.page).toBe(before);

    act(() => context().editor.setPageLocked(before.id, true));
    await act(() => context().template.chooseIllustration());
    expect(confirmAction).toHaveBeenCalledTimes(2);
    expect(context().editor.status).toBe("editor.status.pageLocked");
    expect(context().editor.page.template?.id).toBe("full");
  });
});

describe("choosing a picture for the page", () => {
  it("gives it to the panel selected when the command runs, not when it was handed out", async () => {
    const context = renderInEditor(null, undefined, FEATURES);
    const square = (x: number): [number, number][] => [
      [x, 0],
      [x + 100, 0],
      [x + 100, 100],
      [x, 100],
    ];
    act(() =>
      context().editor.updatePage((page) => ({
        ...page,
        template: {
          id: "two",
          panels: [0, 1].map((index) => ({
            id: `panel-${index + 1}`,
            points: square(index * 120),
            offsetX: 0,
            offsetY: 0,
            scale: 1,
            rotation: 0,
          })),
        },
      })),
    );
    const { chooseImage } = context().template;
    const setPanelImage = vi.spyOn(context().editor.store, "setPanelImage").mockResolvedValue(undefined);
    act(() => context().selection.setSelectedPanelId("panel-2"));

    vi.mocked(chooseImagePath).mockResolvedValueOnce("600x400.png");
    await act(() => chooseImage());
    expect(setPanelImage.mock.calls.map(([panelId]) => panelId)).toEqual(["panel-2"]);
  });
});
