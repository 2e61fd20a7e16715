import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import type { Layer } from "../document/schema";
import { i18n, initI18n } from "../i18n";
import { EditorAssemblyProvider } from "../editor/assembly/editorFeatures";
import { textLayer } from "../editor/canvas/testLayers";
import { recordingAssembly } from "../editor/commands/menus/menuTesting";
import { renderInEditor } from "../app/appTesting";
import { LayerMenuOverlay } from "./LayerContextMenu";
import { layersFeature } from ".";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const LAYERS: Layer[] = [textLayer("bottom"), textLayer("middle"), textLayer("top", { locked: true })];

// The record names each command as the menu's old callbacks did.
const CALL_NAMES = {
  moveLayerOrder: "move",
  duplicateLayer: "duplicate",
  setLayerLocked: "locked",
  setLayerHidden: "hidden",
  removeLayer: "remove",
};

function renderMenu(layerId: string, at = { clientX: 40, clientY: 60 }) {
  const { assembly, calls } = recordingAssembly([layersFeature], CALL_NAMES);
  const context = renderInEditor(
    <EditorAssemblyProvider value={assembly}>
      <LayerMenuOverlay
        menu={{ layerId, ...at }}
        layer={LAYERS.find((layer) => layer.id === layerId)!}
        onClose={() => calls.push("close")}
      />
    </EditorAssemblyProvider>,
    undefined,
    [layersFeature],
  );
  act(() => void context().editor.setLayers(() => LAYERS));
  const item = (name: string) => screen.getByRole("menuitem", { name }) as HTMLButtonElement;
  return { calls, item };
}

describe("the layer context menu", () => {
  it("offers the order and edit groups, closing the menu before each command", () => {
    const { calls, item } = renderMenu("middle");
    expect(screen.getByRole("menu", { name: "Layer menu" })).toBeTruthy();
    expect(screen.getAllByRole("group").map((group) => group.getAttribute("aria-label"))).toEqual(["Order", "Edit"]);
    for (const name of [
      "Bring to front",
      "Bring forward",
      "Send backward",
      "Send to back",
      "Duplicate",
      "Lock",
      "Hide",
      "Delete",
    ]) {
      fireEvent.click(item(name));
    }
    expect(calls).toEqual([
      "close",
      "move middle front",
      "close",
      "move middle forward",
      "close",
      "move middle backward",
      "close",
      "move middle back",
      "close",
      "duplicate middle",
      "close",
      "locked middle true",
      "close",
      "hidden middle true",
      "close",
      "remove middle",
    ]);
  });

  it("disables the moves past the ends of the stack", () => {
    const bottom = renderMenu("bottom");
    expect(
      ["Bring to front", "Bring forward", "Send backward", "Send to back"].map((name) => bottom.item(name).disabled),
    ).toEqual([false, false, true, true]);
    cleanup();
    const top = renderMenu("top");
    expect(
      ["Bring to front", "Bring forward", "Send backward", "Send to back"].map((name) => top.item(name).disabled),
    ).toEqual([true, true, false, false]);
  });

  it("offers to unlock a locked layer and refuses to delete it, saying why", () => {
    const { calls, item } = renderMenu("top");
    expect(item("Delete").disabled).toBe(true);
    expect(item("Delete").title).toBe("Locked");
    fireEvent.click(item("Unlock"));
    fireEvent.click(item("Duplicate"));
    expect(calls).toEqual(["close", "locked top false", "close", "duplicate top"]);
  });

  it("opens at the pointer, moved to end 4 px inside the window near its bottom right corner", () => {
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(800);
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(600);
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({
      x: 0,
      y: 0,
      left: 0,
      top: 0,
      right: 200,
      bottom: 300,
      width: 200,
      height: 300,
      toJSON: () => ({}),
    });
    renderMenu("middle", { clientX: 790, clientY: 590 });
    const menu = screen.getByRole("menu");
    expect([menu.style.left, menu.style.top]).toEqual(["596px", "296px"]);
    cleanup();
    renderMenu("middle", { clientX: 100, clientY: 120 });
    expect([screen.getByRole("menu").style.left, screen.getByRole("menu").style.top]).toEqual(["100px", "120px"]);
  });
});
