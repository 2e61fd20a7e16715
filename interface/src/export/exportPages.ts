// Every page of a document into one zip of page pictures: one run of resolvers shared by all pages,
// the entry names computed once, and the pages rendered and sent strictly one after another.

import type { Page } from "../document/schema";
import type { PageAssets, ProjectAssets } from "../editor/store/projectAssets";
import type { PackRegistry } from "../packs/registry";
import { writeExportZip } from "./exportFiles";
import { exportEntryNames } from "./exportNames";
import { rasterBubblePartSource, rasterImageSource } from "./rasterSources";
import { renderPageBytes, type ExportFormat } from "./renderPage";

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

export function exportPagesAsZip(run: ZipExportRun): Promise<void> {
  const { pages, format, registry } = run;
  const images = rasterImageSource(run.assets, registry.ids, registry.assetCategories);
  const parts = rasterBubblePartSource(registry.ids);
  return writeExportZip(run.path, exportEntryNames(pages, format), (index) => {
    run.onPage?.(index);
    const page = pages[index];
    return renderPageBytes({
      page,
      assets: run.pageAssetsFor(page.id),
      format,
      resolveImageSrc: images(page.id),
      assetCategories: registry.assetCategories,
      resolveBubblePartSrc: parts,
    });
  });
}
