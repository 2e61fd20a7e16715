import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { ImageLayer, Layer } from "../../document/schema";
import type { AssetKind } from "../../packs/manifest";
import { useTailMethods } from "./useTailMethods";

const bubble: ImageLayer = {
  id: "b",
  type: "image",
  name: "b",
  x: 0,
  y: 0,
  scale: 1,
  rotation: 0,
  svgSource: "pack/bubble",
  width: 300,
  height: 200,
};
const lettering: ImageLayer = { ...bubble, id: "s", svgSource: "pack/don" };
const categories = new Map<string, AssetKind>([
  ["pack/bubble", "bubble"],
  ["pack/don", "sfx"],
]);

function methods(selected: Layer | null, selectedIds: string[] = selected ? [selected.id] : []) {
  const run = vi.fn();
  const getState = () => ({ selected, selectedIds }) as never;
  const { result } = renderHook(() => useTailMethods({ run, getState } as never, categories));
  return { run, tails: result.current };
}

describe("the tail methods of the sfx member", () => {
  it("run the tail commands on the selected bubble", () => {
    const { run, tails } = methods(bubble);
    tails.addSelectedBubbleTail();
    tails.changeSelectedBubbleTailShape("thought");
    tails.removeSelectedBubbleTail();
    tails.updateBubbleTail("x", null);
    expect(run.mock.calls).toEqual([
      ["addBubbleTail", "b"],
      ["setBubbleTailShape", "b", "thought"],
      ["removeBubbleTail", "b"],
      ["updateBubbleTail", "x", null],
    ]);
  });

  it.each([
    ["no selection", null, []],
    ["a locked bubble", { ...bubble, locked: true }, ["b"]],
    ["lettering that is no bubble", lettering, ["s"]],
    ["a bubble among others", bubble, ["b", "s"]],
  ] as const)("do nothing with %s", (_, selected, ids) => {
    const { run, tails } = methods(selected, [...ids]);
    tails.addSelectedBubbleTail();
    tails.removeSelectedBubbleTail();
    tails.changeSelectedBubbleTailShape("triangle");
    expect(run).not.toHaveBeenCalled();
  });
});
