// @vitest-environment jsdom
// Recolouring the pack artwork of 200 placed items (the built-in pack's sixteen pictures in turn,
// in several styles), beside parsing the same SVG texts, the least any use of the artwork pays.
// Run: npx vitest bench --run bench/recolor.bench.ts
// Each timing is one batch of 200 items: divide by 200 for the time per item. The ratio of the two
// rows is the cost of recolouring over parsing.

import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { bench, describe } from "vitest";
import type { ImageLayer } from "../src/document/schema";
import type { AssetKind } from "../src/packs/manifest";
import { computeLayerSources, type LayerSourceInputs } from "../src/lettering/artwork/layerSources";
import { recolorAssetSvg } from "../src/lettering/artwork/recolorAssetSvg";

const ITEMS = 200;
const PACK = join(import.meta.dirname, "../../resources/packs/quorvel-core-v1");

const artwork = ["written", "effects", "bubbles"].flatMap((folder) =>
  readdirSync(join(PACK, folder))
    .filter((name) => name.endsWith(".svg"))
    .sort()
    .map((name) => ({
      key: `quorvel-core-v1/${name.slice(0, -4)}`,
      bubble: folder === "bubbles",
      svg: readFileSync(join(PACK, folder, name), "utf8"),
    })),
);

// The styles seen on a page: plain fills, outlines, gradients, translucent bubbles.
const gradient = { type: "linear" as const, from: "#ff4967", to: "#ffd843", angle: 135 };
const items = Array.from({ length: ITEMS }, (_, i) => {
  const source = artwork[i % artwork.length];
  return {
    ...source,
    color: i % 2 ? "#161616" : "#ffffff",
    outlineWidth: [0, 3, 8, 12][i % 4],
    gradient: i % 5 === 0 ? gradient : undefined,
    fillOpacity: source.bubble && i % 3 === 0 ? 0.6 : undefined,
  };
});

describe(`${ITEMS} placed items`, () => {
  bench("baseline: parse each item's SVG text", () => {
    const parser = new DOMParser();
    for (const item of items) parser.parseFromString(item.svg, "image/svg+xml");
  });

  bench("recolorAssetSvg of each item in its style", () => {
    for (const item of items)
      recolorAssetSvg(item.svg, item.color, "#ffffff", item.outlineWidth, item.gradient, item.fillOpacity);
  });
});

describe(`layer sources of ${ITEMS} placed items after one is restyled`, () => {
  const layers: ImageLayer[] = items.map((item, i) => ({
    id: `layer-${i}`,
    type: "image",
    name: item.key,
    x: i,
    y: i,
    scale: 1,
    rotation: 0,
    svgSource: item.key,
    width: 100,
    height: 100,
    color: item.color,
    colorGradient: item.gradient,
    outlineWidth: item.outlineWidth,
    opacity: item.fillOpacity,
  }));
  const svgByKey = new Map(artwork.map((entry) => [entry.key, entry.svg]));
  const peek = ({ packId, assetId }: { packId: string; assetId: string }) => svgByKey.get(`${packId}/${assetId}`);
  const inputs = (changed: ImageLayer[]): LayerSourceInputs => ({
    layers: changed,
    images: new Map(),
    installedPackIds: new Set(["quorvel-core-v1"]),
    assetCategories: new Map(artwork.map((entry): [string, AssetKind] => [entry.key, entry.bubble ? "bubble" : "sfx"])),
  });
  const first = computeLayerSources(inputs(layers), new Map(), peek);
  let step = 0;

  bench("baseline: parse each item's SVG text", () => {
    const parser = new DOMParser();
    for (const item of items) parser.parseFromString(item.svg, "image/svg+xml");
  });

  bench("computeLayerSources: one recoloured, 199 kept by their style keys", () => {
    step += 1;
    const color = `#${(step % 0xffffff).toString(16).padStart(6, "0")}`;
    const restyled = layers.map((layer, i) => (i === 50 ? { ...layer, color } : layer));
    computeLayerSources(inputs(restyled), first, peek);
  });
});
