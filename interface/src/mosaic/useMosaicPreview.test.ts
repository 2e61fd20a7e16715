import { renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { Page } from "../document/schema";
import { EMPTY_PAGE_ASSETS } from "../document/projectAssets";
import { useMosaicPreview } from "./useMosaicPreview";

const page = { id: "page-1", canvas: { width: 40, height: 30 }, layers: [] } as unknown as Page;
const settings = { type: "block", blockSize: 12, blurStrength: 25 } as const;
const resolvers = { assetCategories: new Map() };

describe("the mosaic preview of a page that needs no ground", () => {
  it("holds no ground and keeps its first version, so the editor does not render again for it", () => {
    const { result } = renderHook(() => useMosaicPreview(page, EMPTY_PAGE_ASSETS, settings, false, resolvers));
    expect(result.current).toMatchObject({ version: 0, pending: false });
    expect(result.current.effectedRef.current).toBeNull();
  });
});
