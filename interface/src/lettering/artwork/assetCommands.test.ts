import { afterEach, describe, expect, it } from "vitest";
import { MAX_LAYERS, type ImageLayer, type Layer } from "../../document/schema";
import { createEditor } from "../../editor/commands/editor";
import type { RegistryAsset } from "../../packs/registry";
import { deferred, installFakeHost, removeFakeHost } from "../../shared/testing/fakeHost";
import { placedAssetLayer, placementScale } from "./assetCommands";
import { currentEffectStyle, withEffectStyle, type EffectStyle } from "./effectStyle";
import { addSfx, updateStyle } from "./assetCommands";
import { PAGE_COMMANDS } from "../../pages/commands";

const STYLE: EffectStyle = { color: "#ff0000", outlineColor: "#0000ff", outlineWidth: 6 };

function asset(assetId: string): RegistryAsset {
  return {
    key: `pack-a/${assetId}`,
    packId: "pack-a",
    assetId,
    name: "ドン",
    category: "sfx",
    categoryIds: [],
    sortOrder: 0,
    hasHorizontal: true,
  };
}

function assetLayer(id: string, changes: Partial<ImageLayer> = {}): ImageLayer {
  return {
    id,
    type: "image",
    name: id,
    x: 100,
    y: 100,
    scale: 1,
    rotation: 0,
    svgSource: "pack-a/bubble",
    width: 200,
    height: 100,
    ...changes,
  };
}

function setup(layers: Layer[] = []) {
  const store = createEditor({ commands: [addSfx, updateStyle, ...PAGE_COMMANDS] });
  store.setProject((project) => ({ ...project, pages: project.pages.map((page) => ({ ...page, layers })) }));
  // Through the command runner, as the editor runs them.
  const operations = { addSfx: store.addSfx, updateStyle: store.updateStyle };
  return { store, operations, layers: () => store.getState().page.layers };
}

/** A host whose every asset is this artwork (720 x 360 with the style's outline of 6 takes a 710 x 350 view box). */
function hostWithArtwork(viewBox = "0 0 710 350") {
  return installFakeHost({
    read_pack_asset: () => `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${viewBox}"><path d="M0 0"/></svg>`,
  });
}

afterEach(removeFakeHost);

describe("placementScale", () => {
  it.each([
    [720, 360, 0.5],
    [360, 720, 0.5],
    [20, 20, 10],
    [36, 10, 10],
    [7200, 100, 0.05],
    [400000, 1, 0.05],
  ])("artwork of %d x %d is placed at scale %d", (width, height, scale) =>
    expect(placementScale(width, height)).toBeCloseTo(scale, 12),
  );
});

describe("addSfx", () => {
  it("places padded artwork centred at the scale that makes its long side 360 px and selects it, in one step", async () => {
    const host = hostWithArtwork();
    const { store, operations, layers } = setup();
    const gradient = { type: "linear" as const, from: "#000000", to: "#ffffff", angle: 45 };
    await expect(operations.addSfx(asset("padded"), { ...STYLE, gradient, opacity: 0.5 }, "horizontal")).resolves.toBe(
      "placed",
    );
    const [layer] = layers();
    const { canvas } = store.getState().page;
    expect(layer).toEqual({
      id: layer.id,
      type: "image",
      name: "ドン",
      x: canvas.width / 2,
      y: canvas.height / 2,
      scale: 0.5,
      rotation: 0,
      svgSource: "pack-a/padded",
      orientation: "horizontal",
      width: 720,
      height: 360,
      color: "#ff0000",
      colorGradient: gradient,
      outlineColor: "#0000ff",
      outlineWidth: 6,
      opacity: 0.5,
    });
    expect(layer.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(host.callsOf("read_pack_asset")).toEqual([
      { packId: "pack-a", assetId: "padded", orientation: "horizontal" },
    ]);
    expect(store.getState().selectedIds).toEqual([layer.id]);
    store.history.undo();
    expect(layers()).toEqual([]);
  });

  it("caps the scale of tiny artwork at 10 and stores neither a vertical orientation nor full opacity", async () => {
    hostWithArtwork("0 0 20 20");
    const { operations, layers } = setup();
    await operations.addSfx(asset("tiny"), { ...STYLE, outlineWidth: 0, opacity: 1 }, "vertical");
    const [layer] = layers() as ImageLayer[];
    expect([layer.width, layer.height, layer.scale]).toEqual([20, 20, 10]);
    expect(layer).not.toHaveProperty("orientation");
    expect(layer).not.toHaveProperty("opacity");
    expect(layer).not.toHaveProperty("colorGradient");
  });

  it("on a locked page adds nothing, keeps the selection, reports the lock and does not ask the host", async () => {
    const host = hostWithArtwork();
    const { store, operations, layers } = setup([assetLayer("kept")]);
    store.setPageLocked(store.getState().page.id, true);
    store.setSelectedId("kept");
    store.setStatus("editor.status.ready");
    // The runner refuses the call before it starts: there is no promise to wait for.
    expect(operations.addSfx(asset("locked"), STYLE, "vertical")).toBeUndefined();
    expect(layers().map((layer) => layer.id)).toEqual(["kept"]);
    expect(store.getState().selectedIds).toEqual(["kept"]);
    expect(store.getState().status).toBe("editor.status.pageLocked");
    expect(host.callsOf("read_pack_asset")).toEqual([]);
  });

  it("refuses the page that was locked while the artwork loaded", async () => {
    const answer = deferred<string>();
    installFakeHost({ read_pack_asset: () => answer.promise });
    const { store, operations, layers } = setup();
    const placing = operations.addSfx(asset("locked-meanwhile"), STYLE, "vertical");
    store.setPageLocked(store.getState().page.id, true);
    answer.resolve('<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0"/></svg>');
    await expect(placing).resolves.toBe("refused");
    expect(layers()).toEqual([]);
    expect(store.getState().status).toBe("editor.status.pageLocked");
  });

  it("on a full page changes nothing at all", async () => {
    hostWithArtwork();
    const full = Array.from({ length: MAX_LAYERS }, (_, i) => assetLayer(`l${i}`));
    const { store, operations, layers } = setup(full);
    store.setStatus("editor.status.ready");
    await expect(operations.addSfx(asset("full"), STYLE, "vertical")).resolves.toBe("full");
    expect(layers()).toHaveLength(MAX_LAYERS);
    expect(store.getState().status).toBe("editor.status.ready");
    expect(store.getState().canUndo).toBe(false);
  });

  it("rejects with the host's text when the artwork cannot be read, adding nothing", async () => {
    installFakeHost({
      read_pack_asset: () => {
        throw "invalid input: asset is not installed: gone";
      },
    });
    const { operations, layers } = setup();
    await expect(operations.addSfx(asset("gone"), STYLE, "vertical")).rejects.toBe(
      "invalid input: asset is not installed: gone",
    );
    expect(layers()).toEqual([]);
  });
});

describe("updateStyle", () => {
  const tail = {
    baseStart: { x: 10, y: 20 },
    tip: { x: -40, y: 150 },
    baseEnd: { x: 30, y: 20 },
    shape: "triangle" as const,
    curveStart: { x: 0, y: 60 },
    curveEnd: { x: 5, y: 70 },
  };

  it("raising a selected bubble's outline from 0 to 10 grows it by 14 px and moves every tail point by 7 px", () => {
    const { store, operations, layers } = setup([
      assetLayer("bubble", { bubbleTail: tail, crop: { x: 1, y: 2, width: 50, height: 60 } }),
    ]);
    store.setSelectedId("bubble");
    operations.updateStyle({ color: "#ffffff", outlineColor: "#161616", outlineWidth: 10 });
    const [layer] = layers() as ImageLayer[];
    expect([layer.width, layer.height]).toEqual([214, 114]);
    expect(layer.bubbleTail).toEqual({
      baseStart: { x: 17, y: 27 },
      tip: { x: -33, y: 157 },
      baseEnd: { x: 37, y: 27 },
      shape: "triangle",
      curveStart: { x: 7, y: 67 },
      curveEnd: { x: 12, y: 77 },
    });
    expect(layer.crop).toEqual({ x: 1, y: 2, width: 50, height: 60 });
    expect([layer.color, layer.outlineColor, layer.outlineWidth]).toEqual(["#ffffff", "#161616", 10]);
    store.history.undo();
    expect(layers()[0]).toEqual(
      assetLayer("bubble", { bubbleTail: tail, crop: { x: 1, y: 2, width: 50, height: 60 } }),
    );
  });

  it("restyles every selected unlocked asset in one step, drops a gradient and full opacity, leaves others alone", () => {
    const gradient = { type: "linear" as const, from: "#000000", to: "#ffffff", angle: 0 };
    const { store, operations, layers } = setup([
      assetLayer("a", { outlineWidth: 6, colorGradient: gradient, opacity: 0.3 }),
      assetLayer("b", { outlineWidth: 6 }),
      assetLayer("locked", { locked: true }),
      assetLayer("unselected"),
    ]);
    store.setSelectedId("a");
    store.toggleSelectedLayer("b");
    store.toggleSelectedLayer("locked");
    operations.updateStyle({ color: "#00ff00", outlineColor: "#ffffff", outlineWidth: 2, opacity: 1 });
    const [a, b, locked, unselected] = layers() as ImageLayer[];
    // Padding 5 becomes 3: each side loses 2 px.
    expect([a.width, a.height, a.color, a.outlineWidth]).toEqual([196, 96, "#00ff00", 2]);
    expect(a).not.toHaveProperty("colorGradient");
    expect(a).not.toHaveProperty("opacity");
    expect([b.width, b.color]).toEqual([196, "#00ff00"]);
    expect(locked).toEqual(assetLayer("locked", { locked: true }));
    expect(unselected).toEqual(assetLayer("unselected"));
    store.history.undo();
    expect((layers()[0] as ImageLayer).colorGradient).toEqual(gradient);
    expect(store.getState().canUndo).toBe(false);
  });

  it("with nothing selected changes only the defaults, records no step, and the next asset uses them", async () => {
    hostWithArtwork("0 0 100 100");
    const { store, operations, layers } = setup([assetLayer("a")]);
    const style = {
      color: "#123456",
      gradient: { type: "linear" as const, from: "#000000", to: "#ffffff", angle: 90 },
      outlineColor: "#abcdef",
      outlineWidth: 4,
      opacity: 0.5,
    };
    operations.updateStyle(style);
    expect(store.getState().canUndo).toBe(false);
    expect(layers()[0]).toEqual(assetLayer("a"));
    const { editor } = store.getState().project;
    expect([
      editor.effectColor,
      editor.effectGradient,
      editor.effectOutlineColor,
      editor.effectOutlineWidth,
      editor.effectOpacity,
    ]).toEqual(["#123456", style.gradient, "#abcdef", 4, 0.5]);
    const current = currentEffectStyle(editor, layers(), []);
    expect(current).toEqual(style);
    await operations.addSfx(asset("after-defaults"), current, "vertical");
    expect(layers()[1]).toMatchObject({
      color: "#123456",
      colorGradient: style.gradient,
      outlineWidth: 4,
      opacity: 0.5,
      width: 108,
    });
  });

  it("on a locked page refuses the layers but still writes the defaults", () => {
    const { store, operations, layers } = setup([assetLayer("a")]);
    store.setPageLocked(store.getState().page.id, true);
    store.setSelectedId("a");
    operations.updateStyle({ color: "#00ff00", outlineColor: "#ffffff", outlineWidth: 3 });
    expect(layers()[0]).toEqual(assetLayer("a"));
    expect(store.getState().status).toBe("editor.status.pageLocked");
    expect(store.getState().project.editor.effectColor).toBe("#00ff00");
  });
});

describe("currentEffectStyle", () => {
  it("takes the first selected unlocked asset, filling its missing colours from the defaults", () => {
    const { store } = setup();
    const { editor } = store.getState().project;
    const layers = [
      assetLayer("locked", { locked: true, color: "#111111" }),
      assetLayer("plain", { opacity: 0.4 }),
      assetLayer("text-less", { color: "#222222" }),
    ];
    expect(currentEffectStyle(editor, layers, ["locked", "plain", "text-less"])).toEqual({
      color: editor.effectColor,
      gradient: undefined,
      outlineColor: editor.effectOutlineColor,
      outlineWidth: editor.effectOutlineWidth,
      opacity: 0.4,
    });
    expect(currentEffectStyle(editor, layers, [])).toEqual({
      color: "#161616",
      gradient: undefined,
      outlineColor: "#ffffff",
      outlineWidth: 3,
      opacity: undefined,
    });
  });
});

describe("placedAssetLayer and withEffectStyle agree", () => {
  it("placing in one outline and restyling to another gives the size of placing in the other", () => {
    const canvas = { width: 800, height: 1000 };
    const placed = placedAssetLayer({
      id: "x",
      asset: asset("x"),
      style: STYLE,
      orientation: "vertical",
      size: { width: 110, height: 60 },
      canvas,
    });
    const restyled = withEffectStyle(placed, { ...STYLE, outlineWidth: 0 });
    expect([restyled.width, restyled.height]).toEqual([100, 50]);
  });
});
