import { describe, expect, it, vi } from "vitest";
import type { Page } from "../document/schema";
import { EMPTY_PAGE_ASSETS } from "../document/projectAssets";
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
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const worker = workerAnswering(async () => Promise.reject(error));
    await expect(makeMosaicGround(page, EMPTY_PAGE_ASSETS, settings, resolvers, worker)).rejects.toThrow(
      CONTEXT_UNAVAILABLE,
    );
    expect(warn).toHaveBeenCalledWith("mosaic ground made on the script thread:", error);
    warn.mockRestore();
  });

  it("makes nothing for a superseded request", async () => {
    const worker = workerAnswering(async () => Promise.reject(new GroundSuperseded()));
    await expect(makeMosaicGround(page, EMPTY_PAGE_ASSETS, settings, resolvers, worker)).rejects.toBeInstanceOf(
      GroundSuperseded,
    );
  });

  describe("from the pictures' previews", () => {
    const panel = {
      id: "panel-1",
      points: [],
      imageFile: "pages/page-1/images/panel-1.png",
      imageWidth: 4000,
      imageHeight: 3000,
      offsetX: 0,
      offsetY: 0,
      scale: 0.01,
      rotation: 0,
    };
    const pictured = { ...page, template: { id: "one", panels: [panel] } } as unknown as Page;
    const assets = {
      ...EMPTY_PAGE_ASSETS,
      images: new Map([["panel-1", { previewUrl: "app://p/panel-1.png" }]]),
    } as unknown as typeof EMPTY_PAGE_ASSETS;
    const panelUrl = (plan: { steps: { kind: string; picture?: { url: string } | null }[] }) =>
      plan.steps.find((step) => step.kind === "panel")?.picture?.url;

    it("hands the worker the preview at the drawn size and lets go of it once the worker answered", async () => {
      const released = vi.fn();
      const previews = {
        request: vi.fn(),
        acquire: vi.fn(async () => ({ url: "blob:preview-64", release: released })),
      };
      let answer: (bitmap: ImageBitmap) => void = () => undefined;
      const worker = workerAnswering(() => new Promise((resolve) => (answer = resolve)));
      const made = makeMosaicGround(pictured, assets, settings, resolvers, worker, previews);
      await vi.waitFor(() => expect(worker.make).toHaveBeenCalled());
      expect(previews.acquire).toHaveBeenCalledWith("app://p/panel-1.png", 40, 4000);
      expect(panelUrl(worker.make.mock.calls[0][0])).toBe("blob:preview-64");
      expect(released).not.toHaveBeenCalled();
      answer({ width: 40, height: 30 } as ImageBitmap);
      await made;
      expect(released).toHaveBeenCalledTimes(1);
    });

    it("makes nothing for an ask that a newer one overtook while it waited for its previews", async () => {
      const waits: (() => void)[] = [];
      const previews = {
        request: vi.fn(),
        acquire: vi.fn(
          () =>
            new Promise<{ url: string; release: () => void }>((resolve) =>
              waits.push(() => resolve({ url: "blob:preview", release: () => undefined })),
            ),
        ),
      };
      const ground = { width: 40, height: 30 } as ImageBitmap;
      const worker = workerAnswering(async () => ground);
      const older = makeMosaicGround(pictured, assets, settings, resolvers, worker, previews);
      await vi.waitFor(() => expect(waits).toHaveLength(1));
      const newer = makeMosaicGround(pictured, assets, settings, resolvers, worker, previews);
      await vi.waitFor(() => expect(waits).toHaveLength(2));
      waits[1]();
      await expect(newer).resolves.toBe(ground);
      waits[0]();
      await expect(older).rejects.toBeInstanceOf(GroundSuperseded);
      expect(worker.make).toHaveBeenCalledTimes(1);
    });
  });
});
