import { describe, expect, it } from "vitest";
import { createProject, type Layer, type LocalizedText, type RequiredPack } from "../document";
import { collectRequiredPacks, documentLayers } from "./requiredPacks";

const artwork = (id: string, svgSource: string): Layer => ({
  id,
  type: "image",
  name: id,
  x: 0,
  y: 0,
  scale: 1,
  rotation: 0,
  svgSource,
  width: 10,
  height: 10,
});
const picture: Layer = {
  id: "p",
  type: "image",
  name: "p",
  x: 0,
  y: 0,
  scale: 1,
  rotation: 0,
  imageFile: "a.png",
  width: 1,
  height: 1,
};

const names = new Map<string, LocalizedText>([
  ["abc", { ja: "エービーシー", en: "ABC" }],
  ["core", { ja: "コア" }],
]);
const listed: RequiredPack = { id: "core", name: { ja: "古い名前" } };

describe("collectRequiredPacks", () => {
  it.each<{ case: string; layers: Layer[]; current: RequiredPack[]; expected: RequiredPack[] }>([
    {
      case: "no artwork keeps the list, unused packs included",
      layers: [picture],
      current: [listed],
      expected: [listed],
    },
    {
      case: "an installed pack not yet listed is appended with its display name",
      layers: [artwork("a", "core/star"), artwork("b", "abc/boom"), artwork("c", "abc/pow")],
      current: [listed],
      expected: [listed, { id: "abc", name: { ja: "エービーシー", en: "ABC" } }],
    },
    {
      case: "a pack neither installed nor listed is listed under its id",
      layers: [artwork("a", "gone-pack/boom")],
      current: [],
      expected: [{ id: "gone-pack", name: { ja: "gone-pack" } }],
    },
  ])("$case", ({ layers, current, expected }) => {
    const before = structuredClone(current);
    expect(collectRequiredPacks(layers, current, names)).toEqual(expected);
    expect(current).toEqual(before);
  });

  it("takes layers in page order and then layer order", () => {
    const project = createProject();
    project.pages[0].layers = [artwork("a", "core/x")];
    project.pages.push({ ...project.pages[0], id: "page-2", layers: [artwork("b", "abc/x")] });
    project.pages[0].layers.push(artwork("c", "gone/x"));
    expect(collectRequiredPacks(documentLayers(project), [], names).map((pack) => pack.id)).toEqual([
      "core",
      "gone",
      "abc",
    ]);
  });
});
