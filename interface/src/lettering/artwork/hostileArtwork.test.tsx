// Pack SVG is outside input: whatever it holds must reach the page only as an image.

import { cleanup, render, waitFor } from "@testing-library/react";
import { useSyncExternalStore } from "react";
import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { createEditor } from "../../editor/commands/editor";
import { StageViewport } from "../../editor/stage/StageViewport";
import { i18n, initI18n } from "../../i18n";
import type { AssetKind } from "../../packs/manifest";
import { installFakeHost, removeFakeHost } from "../../shared/testing/fakeHost";
import { useLayerSources } from "./useLayerSources";
import { addSfx, updateStyle } from "./assetCommands";

const HOSTILE =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" onload="window.__artworkRan = 1">' +
  "<script>window.__artworkRan = 2</script>" +
  '<path d="M0 0H100V100Z" onload="window.__artworkRan = 3"/></svg>';

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  removeFakeHost();
});

it("artwork with a script and onload attributes is placed and shown as an image only", async () => {
  installFakeHost({ read_pack_asset: () => HOSTILE });
  const store = createEditor({ commands: [addSfx, updateStyle] });
  const categories = new Map<string, AssetKind>([["pack-a/hostile", "sfx"]]);
  await store.addSfx(
    {
      key: "pack-a/hostile",
      packId: "pack-a",
      assetId: "hostile",
      name: "x",
      category: "sfx",
      categoryIds: [],
      sortOrder: 0,
      hasHorizontal: false,
    },
    { color: "#ff0000", outlineColor: "#ffffff", outlineWidth: 4 },
    "vertical",
  );

  function Stage() {
    const { page, pageAssets } = useSyncExternalStore(store.subscribe, store.getState);
    const resolveLayerSrc = useLayerSources({
      layers: page.layers,
      images: pageAssets.images,
      installedPackIds: new Set(["pack-a"]),
      assetCategories: categories,
    });
    return (
      <StageViewport
        canvas={page.canvas}
        locked={false}
        backgroundUrl={null}
        layers={page.layers}
        zoom={0.5}
        selectedIds={[]}
        resolveLayerSrc={resolveLayerSrc}
        assetCategories={categories}
        onDeselect={vi.fn()}
        onZoomChange={vi.fn()}
      />
    );
  }
  render(<Stage />);

  const picture = await waitFor(() => {
    const img = document.querySelector<HTMLImageElement>(".tvk-layer-picture");
    expect(img).not.toBeNull();
    return img!;
  });
  // The script is there, inside the image, where SVG runs nothing.
  expect(picture.src.startsWith("data:image/svg+xml")).toBe(true);
  expect(decodeURIComponent(picture.src)).toContain("<script>");
  expect(document.querySelectorAll("script, [onload]")).toHaveLength(0);
  expect(document.documentElement.outerHTML).not.toContain("<script>window.__artworkRan");
  expect((window as { __artworkRan?: number }).__artworkRan).toBeUndefined();
});
