import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Layer } from "../../document/schema";
import type { EditorContext } from "../../editor/context/EditorContext";
import { editorTestProps } from "../../editor/context/editorTesting";
import { renderInEditor } from "../../app/appTesting";
import { i18n, initI18n } from "../../i18n";
import { buildPackRegistry } from "../../packs/registry";
import { stubHost, type HostStub } from "../../project-files/hostStub";
import { FontPicker } from "./FontPicker";
import { PresetsRow } from "./PresetsRow";
import { PropertiesBar } from "./PropertiesBar";
import { render } from "@testing-library/react";
import { propertiesBarFeature } from ".";
import { packArtworkFeature } from "../artwork";
import { pagesFeature } from "../../pages";

let host: HostStub;
let writes: unknown[];
beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
beforeEach(() => {
  writes = [];
  host = stubHost((name, args) => {
    if (name === "read_user_presets") return { colors: [], gradients: [], favoriteFonts: [], hiddenPackPresetKeys: [] };
    if (name === "write_user_presets") {
      writes.push(args);
      return null;
    }
    if (name === "list_system_fonts") return [];
    throw `Command ${name} not found`;
  });
});
afterEach(() => {
  cleanup();
  host.remove();
});

const gradient = { type: "linear" as const, from: "#ff0000", to: "#0000ff", angle: 90 };
const artwork = (id: string, svgSource: string, extra: object = {}): Layer => ({
  id,
  type: "image",
  name: id,
  x: 100,
  y: 100,
  scale: 1,
  rotation: 0,
  width: 10,
  height: 10,
  svgSource,
  ...extra,
});

function renderBar() {
  const registry = {
    ...buildPackRegistry([], "en"),
    ids: new Set(["p"]),
    assetCategories: new Map([
      ["p/round", "bubble" as const],
      ["p/don", "sfx" as const],
    ]),
  };
  return renderInEditor(<PropertiesBar />, editorTestProps({ registry }), [
    propertiesBarFeature,
    packArtworkFeature,
    pagesFeature,
  ]);
}

/** Puts layers on the active page, then selects the given ones; answers the undo depth between the two. */
function place(ctx: () => EditorContext, layers: Layer[], selected: string[]): number {
  act(() => void ctx().editor.setLayers(() => layers));
  const depth = undoDepth(ctx);
  act(() => ctx().editor.setSelection(selected));
  return depth;
}

const undoDepth = (ctx: () => EditorContext) => ctx().editor.history.heldSnapshots().length;
const layerOf = (ctx: () => EditorContext, id: string) =>
  ctx().editor.page.layers.find((layer) => layer.id === id) as { colorGradient?: unknown } | undefined;

describe("the properties bar", () => {
  it("removes the gradients of a bubble's fellow artwork and of the defaults, as one undo step", async () => {
    const ctx = renderBar();
    act(() => ctx().effectStyle.updateStyle({ color: "#000000", gradient, outlineColor: "#ffffff", outlineWidth: 0 }));
    // The round bubble first: the style the bar shows has no gradient, yet the effect's does.
    const before = place(
      ctx,
      [artwork("b", "p/round"), artwork("s", "p/don", { colorGradient: gradient })],
      ["b", "s"],
    );
    await waitFor(() => expect(layerOf(ctx, "s")?.colorGradient).toBeUndefined());
    expect(ctx().editor.project.editor.effectGradient).toBeUndefined();
    expect(undoDepth(ctx)).toBe(before + 1);
    // Gradients are not offered while a bubble takes part.
    fireEvent.click(screen.getByRole("button", { name: /^Fill:/ }));
    expect(screen.queryByRole("button", { name: "Linear" })).toBeNull();

    // Undoing brings the gradient back and the bar leaves it until the selection changes.
    act(() => ctx().editor.run("undo"));
    await act(async () => {});
    expect(layerOf(ctx, "s")?.colorGradient).toEqual(gradient);
  });

  it("records nothing when nothing has a gradient, and does nothing on a locked page", async () => {
    const ctx = renderBar();
    const before = place(ctx, [artwork("b", "p/round"), artwork("s", "p/don")], ["b", "s"]);
    await act(async () => {});
    expect(undoDepth(ctx)).toBe(before);

    act(() => {
      ctx().editor.setLayers(() => [artwork("b", "p/round"), artwork("s", "p/don", { colorGradient: gradient })]);
      ctx().editor.run("setPageLocked", ctx().editor.page.id, true);
    });
    act(() => ctx().editor.setStatus("editor.status.ready"));
    const locked = undoDepth(ctx);
    act(() => ctx().editor.setSelection(["b", "s"]));
    await act(async () => {});
    const status = "editor.status.ready";
    expect(layerOf(ctx, "s")?.colorGradient).toEqual(gradient);
    expect(undoDepth(ctx)).toBe(locked);
    expect(ctx().editor.status).toBe(status);
  });

  it("is shown inert with nothing selected and the upload tool", () => {
    const ctx = renderBar();
    act(() => ctx().tool.setTool("upload"));
    expect((screen.getByRole("toolbar", { name: "Properties" }) as HTMLFieldSetElement).disabled).toBe(true);
    act(() => ctx().tool.setTool("text"));
    expect((screen.getByRole("toolbar", { name: "Properties" }) as HTMLFieldSetElement).disabled).toBe(false);
    expect(screen.getByRole("button", { name: /^Font:/ })).not.toBeNull();
  });
});

describe("the presets row", () => {
  it("names unnamed presets My preset 1, 2, … with the gradients after the colours", () => {
    const list = { onAdd: () => {}, onUpdate: () => {}, onRemove: () => {}, canAdd: true };
    render(
      <PresetsRow
        presets={[{ key: "p/red", fill: "#ff0000", stroke: "#ffffff", name: null, sortOrder: 0 }]}
        onSelect={() => {}}
        user={{
          ...list,
          current: { fill: "#000000", stroke: "#ffffff" },
          presets: [
            { id: "a", fill: "#000", stroke: "#fff" },
            { id: "b", fill: "#111", stroke: "#fff", name: "Night" },
            { id: "c", fill: "#222", stroke: "#fff" },
          ],
        }}
        gradients={{ ...list, onSelect: () => {}, presets: [{ id: "g", from: "#000", to: "#fff", angle: 90 }] }}
      />,
    );
    expect([...document.querySelectorAll(".tvk-preset-swatch")].map((node) => node.getAttribute("title"))).toEqual([
      "p/red",
      "My preset 1",
      "Night",
      "My preset 3",
      "My preset 4",
    ]);
  });
});

describe("the font picker", () => {
  it("searches without regard to case, lists favourites first and never shows one that is not installed", async () => {
    render(
      <FontPicker
        value="Yu Gothic"
        fonts={["Noto Sans JP", "Yu Gothic"]}
        favorites={["Noto Sans JP", "Missing Font"]}
        onChange={() => {}}
        onReload={() => {}}
        onToggleFavorite={() => {}}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Font: Yu Gothic" }));
    const headings = () => [...document.querySelectorAll(".tvk-font-group")].map((node) => node.textContent);
    expect(headings()).toEqual(["Favorites", "All fonts"]);
    expect([...document.querySelectorAll(".tvk-font-option")].map((node) => node.textContent)).toEqual([
      "Noto Sans JP",
      "Yu Gothic",
    ]);
    fireEvent.change(screen.getByRole("searchbox", { name: "Search fonts" }), { target: { value: "GOTHIC" } });
    expect([...document.querySelectorAll(".tvk-font-option")].map((node) => node.textContent)).toEqual(["Yu Gothic"]);
    expect(headings()).toEqual([]);
    fireEvent.change(screen.getByRole("searchbox", { name: "Search fonts" }), { target: { value: "zzz" } });
    expect(screen.getByText("No matching fonts")).not.toBeNull();
  });
});
