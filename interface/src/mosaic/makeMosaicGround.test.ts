import { describe, expect, it, vi } from "vitest";
import type { Page } from "../document/schema";
import { EMPTY_PAGE_ASSETS } from "../editor/store/projectAssets";
import { CONTEXT_UNAVAILABLE } from "./mosaicFilters";
import { GroundSuperseded, GroundWorkerUnavailable, type GroundWorkerClient } from "./groundWorkerClient";
import { makeMosaicGround } from "./useMosaicPreview";

const page = { id: "page-1", canvas: { width: 40, height: 30 }, layers: [] } as unknown as Page;
const settings = { type: "block", blockSize: 12, blurStrength: 25 } as const;
const resolvers = { assetCategories: new Map() };
const workerAnswering = (answer: () => Promise<ImageBitmap>) =>
  ({ make: vi.fn(answer) }) as unknown as GroundWorkerClient & { make: ReturnType<typeof vi.fn> };

// The test DOM has no 2D canvas: a ground made on the script thread fails with that, which shows
// that the script thread was asked.
describe("making the mosaic ground", () => {
  it("takes the worker's ground, planned at the page's canvas size", async () => {
    const ground = { width: 40, height: 30 } as ImageBitmap;
    const worker = workerAnswering(async () => ground);
    await expect(makeMosaicGround(page, EMPTY_PAGE_ASSETS, settings, resolvers, worker)).resolves.toBe(ground);
    expect(worker.make).toHaveBeenCalledWith({ width: 40, height: 30, steps: [], settings });
  });

  it.each([
    ["fails on a picture", new Error("image could not be decoded: app://p/1")],
    ["is unavailable", new GroundWorkerUnavailable("no offscreen canvas in workers")],
  ])("makes it on the script thread when the worker %s", async (_, error) => {
    const worker = workerAnswering(async () => Promise.reject(error));
    await expect(makeMosaicGround(page, EMPTY_PAGE_ASSETS, settings, resolvers, worker)).rejects.toThrow(
      CONTEXT_UNAVAILABLE,
    );
  });

  it("makes nothing for a superseded request", async () => {
    const worker = workerAnswering(async () => Promise.reject(new GroundSuperseded()));
    await expect(makeMosaicGround(page, EMPTY_PAGE_ASSETS, settings, resolvers, worker)).rejects.toBeInstanceOf(
      GroundSuperseded,
    );
  });
});
