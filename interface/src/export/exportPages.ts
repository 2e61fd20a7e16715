// Every page of a document into one zip of page pictures: one run of resolvers shared by all pages,
// the entry names computed once, and the pages sent in order. The script thread draws one page at a
// time while a pool of workers encodes the pages drawn before it; without the pool, each page is
// drawn, encoded and sent before the next.

import type { Page } from "../document/schema";
import type { PageAssets, ProjectAssets } from "../editor/store/projectAssets";
import type { PackRegistry } from "../packs/registry";
import { encoderCount, openEncoderPool, type EncoderPool } from "./encoderPool";
import { writeExportZip } from "./exportFiles";
import { exportEntryNames } from "./exportNames";
import { rasterBubblePartSource, rasterImageSource } from "./rasterSources";
import { renderPageBitmap, renderPageBytes, type ExportFormat, type PageRenderRequest } from "./renderPage";

export interface ZipExportRun {
  path: string;
  pages: readonly Page[];
  format: ExportFormat;
  assets: ProjectAssets;
  registry: Pick<PackRegistry, "ids" | "assetCategories">;
  pageAssetsFor: (pageId: string) => PageAssets;
  /** Called before each page is rendered, with its index. */
  onPage?: (index: number) => void;
}

// What a run may hold at once, drawn pages waiting for an encoder and encoded ones waiting to be
// sent, counted in page pixels: 64 Mi pixels are 256 MiB of canvas.
const HELD_PIXELS = 64 * 1024 * 1024;

/** Pages held at once with `encoders` workers: one drawn page waiting for each, two more, within the pixel budget. */
export function heldPages(encoders: number, pages: readonly Page[]): number {
  const largest = Math.max(1, ...pages.map((page) => Math.round(page.canvas.width) * Math.round(page.canvas.height)));
  return Math.max(1, Math.min(encoders + 2, Math.floor(HELD_PIXELS / largest)));
}

export async function exportPagesAsZip(run: ZipExportRun): Promise<void> {
  const { pages, format, registry } = run;
  const images = rasterImageSource(run.assets, registry.ids, registry.assetCategories);
  const parts = rasterBubblePartSource(registry.ids);
  const names = exportEntryNames(pages, format);
  const requestOf = (index: number): PageRenderRequest => {
    const page = pages[index];
    return {
      page,
      assets: run.pageAssetsFor(page.id),
      format,
      resolveImageSrc: images(page.id),
      assetCategories: registry.assetCategories,
      resolveBubblePartSrc: parts,
    };
  };

  const encoders = encoderCount();
  const pool = await openEncoderPool(encoders);
  if (!pool) {
    return writeExportZip(run.path, names, (index) => {
      run.onPage?.(index);
      return renderPageBytes(requestOf(index));
    });
  }
  try {
    await writeExportZip(run.path, names, drawnInTurn(pool, format, requestOf, run.onPage), heldPages(encoders, pages));
  } finally {
    pool.close();
  }
}

/** The entry renderer of the pool: pages drawn one at a time, in the order asked, each then encoded by a worker. */
function drawnInTurn(
  pool: EncoderPool,
  format: ExportFormat,
  requestOf: (index: number) => PageRenderRequest,
  onPage: ((index: number) => void) | undefined,
) {
  let drawing: Promise<unknown> = Promise.resolve();
  return async (index: number, signal: AbortSignal) => {
    // Drawing is script-thread work: two pages drawn at once would only hold more pixels sooner.
    const drawn = drawing.then(() => {
      signal.throwIfAborted();
      onPage?.(index);
      return renderPageBitmap(requestOf(index));
    });
    drawing = drawn.catch(() => {});
    return pool.encode(await drawn, format, signal);
  };
}
