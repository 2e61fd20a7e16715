import { act, renderHook } from "@testing-library/react";
import { APP_COMPOSITION } from "../../app/appTesting";
import { afterEach, describe, expect, it } from "vitest";
import type { ImageLayer } from "../../document/schema";
import { EMPTY_STORE_HANDLERS, editorTestProps } from "../../editor/context/editorTesting";
import { useEditorController } from "../../editor/context/useEditorController";
import type { RegistryAsset } from "../../packs/registry";
import { installFakeHost, removeFakeHost } from "../../shared/testing/fakeHost";

const ARTWORK = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path d="M0 0"/></svg>';
const asset = (assetId: string): RegistryAsset => ({
  key: `pack-a/${assetId}`,
  packId: "pack-a",
  assetId,
  name: "Don",
  category: "sfx",
  categoryIds: [],
  sortOrder: 0,
  hasHorizontal: false,
});

function setup() {
  installFakeHost({
    ...EMPTY_STORE_HANDLERS,
    read_pack_asset: () => ARTWORK,
  });
  const props = editorTestProps();
  return renderHook(() => useEditorController(props, APP_COMPOSITION));
}

afterEach(removeFakeHost);

describe("the pack artwork members of the editor context", () => {
  it("place an asset in the current style, say so, and show the placed asset's style", async () => {
    const { result } = setup();
    const style = result.current.effectStyle.style;
    expect(style).toEqual({
      color: "#161616",
      gradient: undefined,
      outlineColor: "#ffffff",
      outlineWidth: 3,
      opacity: undefined,
    });
    await act(() => result.current.sfx.addSfx(asset("member-placed"), style, "vertical"));
    const [layer] = result.current.editor.page.layers as ImageLayer[];
    expect([layer.svgSource, layer.width, layer.height]).toEqual(["pack-a/member-placed", 107, 107]);
    expect(result.current.editor.status).toBe("editor.status.sfxInserted");
    expect(result.current.flash.flash).toBeNull();

    act(() => result.current.effectStyle.updateStyle({ ...style, color: "#ff0000" }));
    expect(result.current.effectStyle.style.color).toBe("#ff0000");
    expect((result.current.editor.page.layers[0] as ImageLayer).color).toBe("#ff0000");
  });

  it("on a locked page place nothing, and the lock shows as the status and as a flash", async () => {
    const { result } = setup();
    act(() => result.current.editor.run("setPageLocked", result.current.editor.page.id, true));
    await act(() => result.current.sfx.addSfx(asset("member-locked"), result.current.effectStyle.style, "vertical"));
    expect(result.current.editor.page.layers).toEqual([]);
    expect(result.current.editor.status).toBe("editor.status.pageLocked");
    expect(result.current.flash.flash?.messageKey).toBe("editor.status.pageLocked");
  });
});
