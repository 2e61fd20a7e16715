// Every page of a document into one zip of page pictures: one run of resolvers shared by all pages,
// the entry names computed once, and the pages sent in order. The script thread draws one page at a
// time, with the next pages' pictures loading meanwhile, while a pool of workers encodes the pages
// drawn before it; without the pool, each page is drawn, encoded and sent before the next.

import type { Page } from "../document/schema";
import type { PageAssets, ProjectAssets } from "../document/projectAssets";
import type { PackRegistry } from "../packs";
import { encoderCount, openEncoderPool, type EncoderPool } from "./encoderPool";
import { writeExportZip } from "./exportFiles";
import { exportEntryNames } from "./exportNames";
import { pageMosaicPass } from "../mosaic";
import {
  rasterBubblePartSource,
  rasterImageSource,
  renderPageBitmap,
  renderPageBytes,
  type ExportFormat,
  type PageRenderRequest,
} from "../rendering";
import { pagePictures } from "./pagePictures";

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

// Pages whose pictures are loaded while the one before them draws: enough to cover the host's
// serving and the decoders' latency, few enough that print-size pictures are not all held at once.
const PICTURES_AHEAD = 2;

export async function exportPagesAsZip(run: ZipExportRun): Promise<void> {
  const { pages, format, registry } = run;
  const images = rasterImageSource(run.assets, registry.ids, registry.assetCategories);
  const parts = rasterBubblePartSource(registry.ids);
  const names = exportEntryNames(pages, format);
  const pictures = pagePictures();
  const requestOf = (index: number): PageRenderRequest => {
    const page = pages[index];
    const assets = run.pageAssetsFor(page.id);
    return {
      page,
      assets,
      format,
      resolveImageSrc: images(page.id),
      assetCategories: registry.assetCategories,
      resolveBubblePartSrc: parts,
      mosaic: pageMosaicPass(page, assets),
      loadPicture: pictures.load,
    };
  };
  /** Starts loading the pictures of the pages after `index`, then runs `draw` and lets its page's pictures go. */
  const drawingPage = async <T>(index: number, draw: (request: PageRenderRequest) => Promise<T>): Promise<T> => {
    for (let next = index + 1; next <= index + PICTURES_AHEAD && next < pages.length; next++)
      pictures.prefetch(next, requestOf(next));
    try {
      return await draw(requestOf(index));
    } finally {
      pictures.release(index);
    }
  };

  const drawBitmap = (index: number) => {
    run.onPage?.(index);
    return drawingPage(index, renderPageBitmap);
  };

  // The first page draws while the workers start, where they are likely to (a window without offscreen
  // canvases has none in its workers); without them it is drawn again the other way.
  const early = pages.length > 0 && typeof OffscreenCanvas !== "undefined";
  let first: Promise<ImageBitmap> | null = early ? drawBitmap(0) : null;
  first?.catch(() => {});
  const takeFirst = () => {
    const taken = first;
    first = null;
    return taken;
  };
  try {
    const encoders = encoderCount();
    const pool = await openEncoderPool(encoders);
    if (!pool) {
      void takeFirst()?.then(
        (bitmap) => bitmap.close(),
        () => {},
      );
      return await writeExportZip(run.path, names, (index) => {
        run.onPage?.(index);
        return drawingPage(index, renderPageBytes);
      });
    }
    try {
      const renderEntry = drawnInTurn(pool, format, (index) => (index === 0 && takeFirst()) || drawBitmap(index));
      await writeExportZip(run.path, names, renderEntry, heldPages(encoders, pages));
    } finally {
      pool.close();
    }
  } finally {
    // The first page is let go when the run failed before it was sent.
    void takeFirst()?.then(
      (bitmap) => bitmap.close(),
      () => {},
    );
    pictures.clear();
  }
}

/** The entry renderer of the pool: pages drawn one at a time, in the order asked, each then encoded by a worker. */
function drawnInTurn(pool: EncoderPool, format: ExportFormat, draw: (index: number) => Promise<ImageBitmap>) {
  let drawing: Promise<unknown> = Promise.resolve();
  return async (index: number, signal: AbortSignal) => {
    // Drawing is script-thread work: two pages drawn at once would only hold more pixels sooner.
    const drawn = drawing.then(() => {
      signal.throwIfAborted();
      return draw(index);
    });
    drawing = drawn.catch(() => {});
    return pool.encode(await drawn, format, signal);
  };
}
