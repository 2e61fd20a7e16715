import { describe, expect, it } from "vitest";
import type { Page } from "../document/schema";
import { nearbyGroundPages } from "./useNearbyGroundPreviews";

const page = (id: string, masked: boolean) =>
  ({ id, mosaic: masked ? { maskFile: `pages/${id}/mosaic-mask.png` } : undefined }) as unknown as Page;
const pages = [page("a", true), page("b", false), page("c", true), page("d", true)];

describe("the pages whose grounds are prepared ahead", () => {
  it.each([
    ["b", ["c", "a"]],
    ["c", ["d"]],
    ["d", ["c"]],
    ["a", []],
    ["gone", []],
  ])("next to %s, with a mask: %j", (active, expected) => {
    expect(nearbyGroundPages(pages, active).map((p) => p.id)).toEqual(expected);
  });
});
