import { afterEach, describe, expect, it } from "vitest";
import type { ImageLayer } from "../../document/schema";
import { loadPackAssetSvg } from "../../packs/assetLoading";
import { installFakeHost, removeFakeHost } from "../../shared/testing/fakeHost";
import { bubbleMaskImage, bubblePartImage, resolveBubblePartSrc } from "./bubbleParts";

const ARTWORK =
  '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50"><ellipse cx="50" cy="25" rx="50" ry="25"/></svg>';

function bubble(assetId: string, changes: Partial<ImageLayer> = {}): ImageLayer & { svgSource: string } {
  return {
    id: "b",
    type: "image",
    name: "b",
    x: 0,
    y: 0,
    scale: 1,
    rotation: 0,
    svgSource: `pack-a/${assetId}`,
    width: 110,
    height: 60,
    outlineWidth: 6,
    ...changes,
  };
}

const decoded = (src: string | undefined) => decodeURIComponent(src ?? "");

afterEach(removeFakeHost);

// The artwork cache lives as long as the module: each test uses asset ids of its own.
describe("bubble part images", () => {
  it("are none until the artwork is cached, and never ask the host themselves", async () => {
    const host = installFakeHost({ read_pack_asset: () => ARTWORK });
    expect(bubblePartImage(bubble("parts-later"), "fill")).toBeUndefined();
    expect(bubbleMaskImage(bubble("parts-later"), "white")).toBeUndefined();
    await expect(resolveBubblePartSrc(bubble("parts-later"), "mask")).resolves.toBeUndefined();
    expect(host.callsOf("read_pack_asset")).toEqual([]);
  });

  it("give the fill without outline, the outline ring alone and the silhouette, each kept under its style key", async () => {
    installFakeHost({ read_pack_asset: () => ARTWORK });
    await loadPackAssetSvg("pack-a", "parts", "vertical");
    const layer = bubble("parts", { color: "#ff0000", outlineColor: "#0000ff", opacity: 0.5 });
    const fill = bubblePartImage(layer, "fill");
    const outline = bubblePartImage(layer, "outline");
    expect(decoded(fill)).not.toContain("tvk-outline");
    // The fill image has no opacity of its own: the drawer applies the bubble's.
    expect(decoded(fill)).not.toContain("fill-opacity:0.5");
    expect(decoded(outline)).toContain("stroke:#0000ff");
    expect(decoded(outline)).toContain('mask="url(#tvk-fill-knockout)"');
    expect(bubblePartImage({ ...layer, x: 40 }, "fill")).toBe(fill);
    expect(bubblePartImage({ ...layer, color: "#00ff00" }, "fill")).not.toBe(fill);
    await expect(resolveBubblePartSrc(layer, "outline")).resolves.toBe(outline);
    await expect(resolveBubblePartSrc(layer, "mask")).resolves.toBe(bubbleMaskImage(layer, "transparent"));
    expect(decoded(bubbleMaskImage(layer, "white"))).toContain("tvk-fill-mask-ground");
    expect(decoded(bubbleMaskImage(layer, "transparent"))).not.toContain('class="tvk-fill-mask-ground"');
  });
});
