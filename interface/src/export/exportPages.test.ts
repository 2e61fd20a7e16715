import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Page } from "../document/schema";
import { EMPTY_PAGE_ASSETS, emptyProjectAssets } from "../document/projectAssets";
import { stubHost, type HostStub } from "../project-files/hostStub";
import { openEncoderPool, type EncoderPool } from "./encoderPool";
import { exportPagesAsZip, heldPages } from "./exportPages";
import { renderPageBitmap, renderPageBytes } from "../rendering/renderPage";

vi.mock("../rendering/renderPage", async (original) => ({
  ...(await original<typeof import("../rendering/renderPage")>()),
  renderPageBytes: vi.fn(),
  renderPageBitmap: vi.fn(),
}));
vi.mock("./encoderPool", () => ({ encoderCount: () => 3, openEncoderPool: vi.fn(async () => null) }));
const render = vi.mocked(renderPageBytes);
const renderBitmap = vi.mocked(renderPageBitmap);
const openPool = vi.mocked(openEncoderPool);

let host: HostStub | undefined;
afterEach(() => {
  host?.remove();
  render.mockReset();
  renderBitmap.mockReset();
  openPool.mockReset();
  openPool.mockResolvedValue(null);
});

const pages: Page[] = Array.from({ length: 5 }, (_, i) => ({
  id: `p${i + 1}`,
  canvas: { width: 10, height: 10 },
  layers: [],
}));

// The entry name and bytes of an append frame, read back by its byte layout.
function appended(body: Uint8Array) {
  const headerLength = new DataView(body.buffer, body.byteOffset).getUint32(4, true);
  const header = JSON.parse(new TextDecoder().decode(body.subarray(8, 8 + headerLength)));
  return [header.session, header.entries[0].path, [...body.subarray(8 + headerLength)]];
}

function run(onPage?: (index: number) => void) {
  return exportPagesAsZip({
    path: "/home/u/book.zip",
    pages,
    format: "png",
    assets: emptyProjectAssets(),
    registry: { ids: new Set(), assetCategories: new Map() },
    pageAssetsFor: () => EMPTY_PAGE_ASSETS,
    onPage,
  });
}

describe("exporting every page as a zip", () => {
  it("declares every name first, then renders and sends the pages one after another, and finishes", async () => {
    host = stubHost((name) => (name === "begin_export_zip" ? 4 : null));
    render.mockImplementation(async ({ page }) => new Uint8Array([Number(page.id.slice(1))]));
    const seen: number[] = [];
    await run((index) => seen.push(index));

    expect(host.calls[0]).toEqual({
      name: "begin_export_zip",
      args: { path: "/home/u/book.zip", names: ["01.png", "02.png", "03.png", "04.png", "05.png"] },
    });
    expect(host.calls.slice(1, 6).map((call) => appended(call.args as Uint8Array))).toEqual(
      [1, 2, 3, 4, 5].map((n) => [4, `0${n}.png`, [n]]),
    );
    expect(host.calls.slice(6)).toEqual([{ name: "finish_archive_write", args: { session: 4 } }]);
    expect(host.maxInFlight()).toBe(1);
    expect(seen).toEqual([0, 1, 2, 3, 4]);
  });

  it("aborts the session and fails with the page's error when the third page of five cannot be drawn", async () => {
    host = stubHost((name) => (name === "begin_export_zip" ? 4 : null));
    render.mockImplementation(async ({ page }) => {
      if (page.id === "p3") throw new Error("image could not be decoded: blob:x");
      return new Uint8Array([1]);
    });
    await expect(run()).rejects.toThrow("image could not be decoded: blob:x");
    expect(host.calls.map((call) => call.name)).toEqual([
      "begin_export_zip",
      "append_archive_entry",
      "append_archive_entry",
      "abort_archive_write",
    ]);
    expect(host.calls.at(-1)?.args).toEqual({ session: 4 });
  });
});

// A stand-in for a drawn page: the bitmap of page n.
const bitmapOf = (n: number) => ({ n, close() {} }) as unknown as ImageBitmap;
const pageOf = (bitmap: ImageBitmap) => (bitmap as unknown as { n: number }).n;
const tick = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

describe("exporting every page with a pool of encoders", () => {
  // Where the window has offscreen canvases, the first page draws while the pool starts.
  beforeEach(() => vi.stubGlobal("OffscreenCanvas", class {}));
  afterEach(() => vi.unstubAllGlobals());

  function poolOf(encode: EncoderPool["encode"]) {
    const pool = { encode: vi.fn(encode), close: vi.fn() };
    openPool.mockResolvedValue(pool);
    return pool;
  }

  it("draws one page at a time, encodes several at once and sends them in page order", async () => {
    host = stubHost((name) => (name === "begin_export_zip" ? 4 : null));
    let drawing = 0;
    let encoding = 0;
    let mostEncoding = 0;
    renderBitmap.mockImplementation(async ({ page }) => {
      expect(drawing++).toBe(0);
      await tick(1);
      drawing -= 1;
      return bitmapOf(Number(page.id.slice(1)));
    });
    // Earlier pages take longer to encode, so they finish out of order.
    const pool = poolOf(async (bitmap) => {
      const n = pageOf(bitmap);
      mostEncoding = Math.max(mostEncoding, ++encoding);
      await tick((6 - n) * 5);
      encoding -= 1;
      return new Uint8Array([n]);
    });
    await run();

    expect(host.calls.slice(1, 6).map((call) => appended(call.args as Uint8Array))).toEqual(
      [1, 2, 3, 4, 5].map((n) => [4, `0${n}.png`, [n]]),
    );
    expect(host.calls.at(-1)).toEqual({ name: "finish_archive_write", args: { session: 4 } });
    expect(host.maxInFlight()).toBe(1);
    expect(mostEncoding).toBeGreaterThan(1);
    expect(pool.close).toHaveBeenCalled();
    expect(render).not.toHaveBeenCalled();
  });

  it("aborts the session with the encoder's error, draws no more pages and stops the pool", async () => {
    host = stubHost((name) => (name === "begin_export_zip" ? 4 : null));
    renderBitmap.mockImplementation(async ({ page }) => bitmapOf(Number(page.id.slice(1))));
    const pool = poolOf(async (bitmap, _format, signal) => {
      if (pageOf(bitmap) === 2) throw new Error("canvas export failed");
      // The others wait until the run is cancelled.
      return new Promise((_, reject) => signal?.addEventListener("abort", () => reject(signal.reason)));
    });
    await expect(run()).rejects.toThrow("canvas export failed");
    expect(host.calls.map((call) => call.name)).toEqual(["begin_export_zip", "abort_archive_write"]);
    // Pages 1 to 5 fit the bound (3 encoders + 2), so none after them was drawn.
    expect(renderBitmap.mock.calls.length).toBeLessThanOrEqual(5);
    expect(pool.close).toHaveBeenCalled();
  });

  it("draws the first page while the pool starts, and lets it go when the session cannot begin", async () => {
    host = stubHost((name) => {
      if (name === "begin_export_zip") throw "invalid input: export path must end with .zip";
      return null;
    });
    const first = { n: 1, close: vi.fn() };
    renderBitmap.mockImplementation(async () => first as unknown as ImageBitmap);
    let started!: (pool: EncoderPool) => void;
    openPool.mockReturnValue(new Promise((resolve) => (started = resolve)));
    const exporting = run();
    await tick(0);
    expect(renderBitmap).toHaveBeenCalledTimes(1);

    started({ encode: vi.fn(), close: vi.fn() });
    await expect(exporting).rejects.toBe("invalid input: export path must end with .zip");
    await tick(0);
    expect(first.close).toHaveBeenCalled();
    expect(renderBitmap).toHaveBeenCalledTimes(1);
  });

  it.each([
    { encoders: 6, size: [1066, 1491], held: 8 },
    { encoders: 1, size: [1066, 1491], held: 3 },
    { encoders: 6, size: [6000, 8600], held: 1 },
    { encoders: 6, size: [4096, 4096], held: 4 },
    { encoders: 6, size: [10000, 10000], held: 1 },
  ])("holds $held pages of $size with $encoders encoders", ({ encoders, size: [width, height], held }) => {
    expect(heldPages(encoders, [{ ...pages[0], canvas: { width, height } }, pages[1]])).toBe(held);
  });
});
