// The context member `exporting`: the active page as one picture, or every page as a zip of page
// pictures, rendered by the raster page renderer and written by the host.

import { useMemo } from "react";
import type { ImageLayer, Layer } from "../document/schema";
import type { EditorStoreView } from "../editor/store/editorStore";
import type { PageAssets } from "../document/projectAssets";
import type { ResolveLayerSrc } from "../lettering";
import type { PackRegistry } from "../packs";
import type { FlashController } from "../shared/flash/useFlash";
import { chooseExportImagePath, chooseExportZipPath, writeExportImage } from "./exportFiles";
import { exportZipStem } from "./exportNames";
import { loadExportPipeline } from "./loadExportPipeline";

type ExportPipeline = Awaited<ReturnType<typeof loadExportPipeline>>;

export const EXPORT_STATUS = {
  imageExported: "editor.status.imageExported",
  allPagesExported: "editor.status.allPagesExported",
  exportingPage: "editor.status.exportingPage",
} as const;

export interface ExportingMember {
  /** Exports the active page; resolves with nothing, also when the dialog was cancelled. */
  exportImage: (beginExporting: () => void) => Promise<void>;
  /** Exports every page into one zip. */
  exportAllPages: (beginExporting: () => void) => Promise<void>;
}

export interface ExportOptions {
  editor: EditorStoreView;
  registry: PackRegistry;
  flash: FlashController;
  resolveLayerSrc: ResolveLayerSrc;
  pageAssetsFor: (pageId: string) => PageAssets;
}

export function useExportController({
  editor: { store },
  registry,
  flash: { show: showFlash },
  resolveLayerSrc,
  pageAssetsFor,
}: ExportOptions): ExportingMember {
  // Every export reads the document and the path from the store when it starts.
  return useMemo<ExportingMember>(() => {
    const runSources = ({ rasterImageSource, rasterBubblePartSource }: ExportPipeline) => {
      const editor = store.getState();
      return {
        images: rasterImageSource(editor.assets, registry.ids, registry.assetCategories),
        parts: rasterBubblePartSource(registry.ids),
      };
    };

    const exportImage = async (beginExporting: () => void) => {
      const editor = store.getState();
      const format = editor.project.editor.exportFormat;
      const page = editor.page;
      const path = await chooseExportImagePath(format);
      if (!path) return;
      beginExporting();
      const pipeline = await loadExportPipeline();
      const { renderPageBlob, pageMosaicPass } = pipeline;
      // The editor's sources show what the stage shows; artwork it has not loaded yet is read and
      // recoloured here, so the picture never lacks a layer the page holds.
      const sources = runSources(pipeline);
      const pageImages = sources.images(page.id);
      const resolveImageSrc = async (layer: ImageLayer) => resolveLayerSrc(layer) ?? pageImages(layer);
      const assets = pageAssetsFor(page.id);
      const blob = await renderPageBlob({
        page,
        assets,
        format,
        resolveImageSrc,
        assetCategories: registry.assetCategories,
        resolveBubblePartSrc: (layer: Layer, part) => sources.parts(layer, part),
        mosaic: pageMosaicPass(page, assets),
      });
      await writeExportImage(path, new Uint8Array(await blob.arrayBuffer()));
      store.setStatus(EXPORT_STATUS.imageExported);
    };

    const exportAllPages = async (beginExporting: () => void) => {
      const editor = store.getState();
      const format = editor.project.editor.exportFormat;
      const pages = editor.project.pages;
      const path = await chooseExportZipPath(exportZipStem(editor.currentPath));
      if (!path) return;
      beginExporting();
      const { exportPagesAsZip } = await loadExportPipeline();
      await exportPagesAsZip({
        path,
        pages,
        format,
        assets: editor.assets,
        registry,
        pageAssetsFor,
        onPage: () => store.setStatus(EXPORT_STATUS.exportingPage),
      });
      store.setStatus(EXPORT_STATUS.allPagesExported);
      showFlash(EXPORT_STATUS.allPagesExported);
    };

    return { exportImage, exportAllPages };
  }, [store, registry, showFlash, resolveLayerSrc, pageAssetsFor]);
}
