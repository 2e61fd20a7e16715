import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Layer } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { buildPackRegistry } from "../packs/registry";
import { installFakeHost, removeFakeHost } from "../shared/testing/fakeHost";
import { pictureLayer, textLayer } from "../editor/canvas/testLayers";
import { editorTestProps } from "../editor/context/editorTesting";
import { renderInEditor } from "../app/appTesting";
import { stubPreviewUrls } from "../editor/store/previewUrlStub";
import { createAssetFile, withPageImage } from "../document/projectAssets";
import { STATUS } from "../editor/store/statusKeys";
import { keyboardDrag, layOutRows } from "./layerDragTesting";
import { LayersToolPanel } from "./LayersToolPanel";
import { layersFeature } from ".";
import { pagesFeature } from "../pages";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function setup(layers: Layer[], installedPacks: string[] = []) {
  const registry = { ...buildPackRegistry([], "en"), ids: new Set(installedPacks) };
  const context = renderInEditor(<LayersToolPanel />, editorTestProps({ registry }), [layersFeature, pagesFeature]);
  const editor = () => context().editor;
  act(() => {
    editor().setLayers(() => layers);
    // The page starts with these layers; only the panel's own steps count.
    editor().history.reset();
  });
  const row = (label: string) => within(screen.getByText(label).closest("li")!);
  const order = () => editor().page.layers.map((layer) => layer.id);
  return { editor, row, order };
}

const ABC = () => [
  textLayer("a", { text: "alpha" }),
  textLayer("b", { text: "beta\nsecond" }),
  textLayer("c", { text: "gamma" }),
];

describe("the layers panel in the editor", () => {
  it("moves a layer as one undo step", () => {
    const { editor, row, order } = setup(ABC());
    fireEvent.click(row("alpha").getByRole("button", { name: "Bring to front" }));
    expect(order()).toEqual(["b", "c", "a"]);
    expect(screen.getAllByRole("listitem").map((li) => li.querySelector(".tvk-layer-name")!.textContent)).toEqual([
      "alpha",
      "gamma",
      "beta",
    ]);
    act(() => void editor().history.undo());
    expect(order()).toEqual(["a", "b", "c"]);
    expect(editor().canUndo).toBe(false);
  });

  it("selects alone with the text form, adds with Shift, and drops a hidden layer from the selection", () => {
    const { editor, row } = setup(ABC());
    fireEvent.click(row("beta").getByRole("button", { name: "beta" }));
    expect(editor().selectedIds).toEqual(["b"]);
    expect(editor().project.editor.form.text).toBe("beta\nsecond");
    fireEvent.click(row("gamma").getByRole("button", { name: "gamma" }), { shiftKey: true });
    expect(editor().selectedIds).toEqual(["b", "c"]);

    fireEvent.click(row("beta").getByRole("button", { name: "Hide" }));
    expect(editor().selectedIds).toEqual(["c"]);
    expect(editor().page.layers[1].hidden).toBe(true);
    expect(screen.getByText("beta").closest("li")!.className).toBe("tvk-layer-row is-hidden");
    expect(editor().canUndo).toBe(false);
  });

  it("keeps a locked layer until it is unlocked, then deletes it with a status", () => {
    const { editor, row, order } = setup(ABC());
    fireEvent.click(row("gamma").getByRole("button", { name: "Lock" }));
    expect(row("gamma").getByRole("button", { name: "Delete" }).hasAttribute("disabled")).toBe(true);
    fireEvent.click(row("gamma").getByRole("button", { name: "Unlock" }));
    fireEvent.click(row("gamma").getByRole("button", { name: "Delete" }));
    expect(order()).toEqual(["a", "b"]);
    expect(editor().status).toBe(STATUS.layerRemoved);
  });

  it("changes nothing on a locked page and says that the page is locked", async () => {
    layOutRows();
    const { editor, row } = setup(ABC());
    act(() => editor().setPageLocked(editor().page.id, true));
    const before = editor().page;
    for (const name of ["Send to back", "Hide", "Lock", "Delete"]) {
      act(() => editor().setStatus(STATUS.ready));
      fireEvent.click(row("beta").getByRole("button", { name }));
      expect([name, editor().status]).toEqual([name, STATUS.pageLocked]);
    }
    act(() => editor().setStatus(STATUS.ready));
    await keyboardDrag(row("alpha").getByRole("button", { name: "Drag to reorder: alpha" }), ["ArrowUp"]);
    expect(editor().status).toBe(STATUS.pageLocked);
    expect(editor().page).toBe(before);
    expect(editor().canUndo).toBe(false);
  });

  it("shows a picture layer's stored image as its thumbnail", () => {
    const urls = stubPreviewUrls();
    try {
      const { editor } = setup([pictureLayer("p", { name: "photo" })]);
      const file = createAssetFile("pages/p/images/p.png", new Uint8Array([1, 2, 3]));
      act(() => void editor().updateAssets((assets) => withPageImage(assets, "p", file)));
      expect(screen.getByRole("button", { name: "photo" }).querySelector("img")?.getAttribute("src")).toBe(
        file.previewUrl,
      );
    } finally {
      urls.restore();
    }
  });

  it("shows pack artwork recoloured in its layer's style, and an icon for a pack that is not installed", async () => {
    const host = installFakeHost({
      read_pack_asset: () => '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><path d="M0 0"/></svg>',
    });
    try {
      const artwork = (id: string, svgSource: string): Layer => ({
        ...pictureLayer(id, { name: id }),
        imageFile: undefined,
        svgSource,
        color: "#ff0000",
      });
      setup([artwork("shown", "pack-a/row-thumb"), artwork("absent", "pack-b/row-thumb")], ["pack-a"]);
      const thumb = () => screen.getByRole("button", { name: "shown" }).querySelector("img")?.getAttribute("src");
      await waitFor(() => expect(thumb()).toMatch(/^data:image\/svg\+xml/));
      expect(decodeURIComponent(thumb()!)).toContain("fill:#ff0000 !important");
      expect(screen.getByRole("button", { name: "absent" }).querySelector("img")).toBeNull();
      expect(host.callsOf("read_pack_asset")).toEqual([
        { packId: "pack-a", assetId: "row-thumb", orientation: "vertical" },
      ]);
    } finally {
      removeFakeHost();
    }
  });
});
