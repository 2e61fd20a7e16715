import { afterEach, describe, expect, it, vi } from "vitest";
import type { Page } from "../document/schema";
import { EMPTY_PAGE_ASSETS, emptyProjectAssets } from "../editor/store/projectAssets";
import { stubHost, type HostStub } from "../project-files/hostStub";
import { exportPagesAsZip } from "./exportPages";
import { renderPageBytes } from "./renderPage";

vi.mock("./renderPage", () => ({ renderPageBytes: vi.fn() }));
const render = vi.mocked(renderPageBytes);

let host: HostStub | undefined;
afterEach(() => {
  host?.remove();
  render.mockReset();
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
