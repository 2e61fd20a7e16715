// The page pictures of the spread preview: rendered one after another, nearest the focus page
// first, at most 1600 pixels on their longer side, and only for the pages within reach of the
// focus; farther ones are evicted as the focus moves, so memory stays bounded.

import { useEffect, useRef, useState } from "react";
import type { Page } from "../document/schema";
import { pageMosaicPass } from "../mosaic";
import { rasterBubblePartSource, rasterImageSource, renderPageBlob } from "../rendering";
import type { AssetCategories } from "../document/bubbleOpacity";
import { axisScale } from "../document/layerGeometry";
import { pageAssetsOf, withPageAssets, type AssetFile, type ProjectAssets } from "../document/projectAssets";
import { coveredDevicePixels, picturePreviews } from "../pictures";
import { nextPageToRender, pagesToEvict } from "./readerRules";

const LONGEST_PREVIEW_SIDE = 1600;

/** What restarts the rendering: per page its id, layer count, hidden layers and template. */
export function previewRestartKey(pages: readonly Page[]): string {
  return pages
    .map((page) => {
      const hidden = page.layers.flatMap((layer, index) => (layer.hidden ? [index] : [])).join(",");
      return `${page.id}:${page.layers.length}:${hidden}:${page.template?.id ?? ""}`;
    })
    .join("|");
}

export interface SpreadPreviewSources {
  pages: readonly Page[];
  assets: ProjectAssets;
  installedPackIds: ReadonlySet<string>;
  assetCategories: AssetCategories;
}

/** Renders one page as a PNG blob for the preview. */
export type RenderPreview = (page: Page, sources: SpreadPreviewSources) => Promise<Blob>;

/**
 * The project's assets with the page's layer and panel pictures swapped for previews at the size the
 * preview draws them, held until `release`. The renderer sizes a background and a cropped panel
 * picture by the picture's own pixels, so those keep their originals.
 */
async function withPagePreviews(
  page: Page,
  assets: ProjectAssets,
  scale: number,
): Promise<{ assets: ProjectAssets; release: () => void }> {
  const previews = picturePreviews();
  const pageAssets = pageAssetsOf(assets, page.id);
  if (!previews || pageAssets.images.size === 0) return { assets, release: () => undefined };
  const images = new Map(pageAssets.images);
  const releases: (() => void)[] = [];
  const swap = async (id: string, file: AssetFile, width: number, height: number, originalPx?: number) => {
    const preview = await previews.acquire(file.previewUrl, coveredDevicePixels(width, height, 1), originalPx);
    releases.push(preview.release);
    if (preview.url !== file.previewUrl) images.set(id, { ...file, previewUrl: preview.url });
  };
  const swaps: Promise<void>[] = [];
  for (const layer of page.layers) {
    const file = layer.type === "image" && layer.svgSource === undefined ? pageAssets.images.get(layer.id) : undefined;
    if (!file || layer.type !== "image") continue;
    const { x, y } = axisScale(layer);
    swaps.push(swap(layer.id, file, layer.width * x * scale, layer.height * y * scale));
  }
  for (const panel of page.template?.panels ?? []) {
    const file = pageAssets.images.get(panel.id);
    if (!file || panel.crop || panel.imageWidth === undefined || panel.imageHeight === undefined) continue;
    const { x, y } = axisScale(panel);
    const original = Math.max(panel.imageWidth, panel.imageHeight);
    swaps.push(swap(panel.id, file, panel.imageWidth * x * scale, panel.imageHeight * y * scale, original));
  }
  const release = () => releases.forEach((let_go) => let_go());
  try {
    await Promise.all(swaps);
  } catch (error) {
    release();
    throw error;
  }
  return { assets: withPageAssets(assets, page.id, { ...pageAssets, images }), release };
}

export const renderPreviewPage: RenderPreview = async (
  page,
  { assets: project, installedPackIds, assetCategories },
) => {
  const longer = Math.max(page.canvas.width, page.canvas.height);
  const scale = longer > LONGEST_PREVIEW_SIDE ? LONGEST_PREVIEW_SIDE / longer : 1;
  const { assets, release } = await withPagePreviews(page, project, scale);
  try {
    const pageAssets = pageAssetsOf(assets, page.id);
    return await renderPageBlob(
      {
        page,
        assets: pageAssets,
        format: "png",
        resolveImageSrc: rasterImageSource(assets, installedPackIds, assetCategories)(page.id),
        assetCategories,
        resolveBubblePartSrc: rasterBubblePartSource(installedPackIds),
        mosaic: pageMosaicPass(page, pageAssets),
      },
      scale,
    );
  } finally {
    release();
  }
};

/** Page id to the object URL of its picture; pages without one show blank. */
export function useSpreadPreviews(
  sources: SpreadPreviewSources,
  focusPageId: string,
  render: RenderPreview = renderPreviewPage,
): ReadonlyMap<string, string> {
  const [previews, setPreviews] = useState<ReadonlyMap<string, string>>(new Map());
  const latest = useRef(sources);
  latest.current = sources;
  const focus = useRef(focusPageId);
  const wake = useRef<(() => void) | null>(null);
  useEffect(() => {
    focus.current = focusPageId;
    wake.current?.();
  }, [focusPageId]);

  const key = previewRestartKey(sources.pages);
  useEffect(() => {
    let cancelled = false;
    const urls = new Map<string, string>();
    const failed = new Set<string>();
    const publish = () => setPreviews(new Map(urls));
    const run = async () => {
      while (!cancelled) {
        const { pages } = latest.current;
        const ids = pages.map((page) => page.id);
        const focusIndex = Math.max(0, ids.indexOf(focus.current));
        const evicted = pagesToEvict(ids, focusIndex, urls.keys());
        for (const id of evicted) {
          URL.revokeObjectURL(urls.get(id)!);
          urls.delete(id);
        }
        if (evicted.length > 0) publish();
        const next = nextPageToRender(ids, focusIndex, (id) => urls.has(id) || failed.has(id));
        if (next === null) {
          const focusNow = focus.current;
          await new Promise<void>((resolve) => {
            wake.current = resolve;
            if (cancelled || focus.current !== focusNow) resolve();
          });
          wake.current = null;
          continue;
        }
        const page = pages[ids.indexOf(next)];
        try {
          const blob = await render(page, latest.current);
          if (cancelled) break;
          urls.set(next, URL.createObjectURL(blob));
          publish();
        } catch (error) {
          if (cancelled) break;
          failed.add(next);
          console.error(`spread preview: page ${next} failed to render`, error);
        }
      }
    };
    void run();
    return () => {
      cancelled = true;
      wake.current?.();
      for (const url of urls.values()) URL.revokeObjectURL(url);
      urls.clear();
      setPreviews(new Map());
    };
  }, [key, render]);

  return previews;
}
