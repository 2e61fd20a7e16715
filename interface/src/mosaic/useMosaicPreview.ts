// The filtered ground of the stage's mosaic overlay: the page drawn without its mosaic, filtered
// whole with the page's settings, made again after 120 ms without a further change of anything it
// shows. The overlay cuts it to the mask, so strokes never filter anything themselves.

import { useEffect, useRef, useState } from "react";
import type { ImageLayer, Layer, Page } from "../document/schema";
import { filterWholeCanvas, type MosaicFilterSettings } from "../export/mosaicFilters";
import { drawPageCanvas, pageSurface, type ResolveBubblePart } from "../export/renderPage";
import type { PageAssets } from "../editor/store/projectAssets";
import type { AssetCategories } from "../lettering/artwork/bubbleOpacity";

export const GROUND_QUIET_MS = 120;

export interface GroundResolvers {
  resolveImageSrc?: (layer: ImageLayer) => Promise<string | null | undefined>;
  assetCategories: AssetCategories;
  resolveBubblePartSrc?: ResolveBubblePart;
}

/** The page as the renderer draws it, with its background, panels and layers, and no mosaic. */
export function renderMosaicGround(
  page: Page,
  assets: PageAssets,
  resolvers: GroundResolvers,
): Promise<HTMLCanvasElement> {
  const resolveImageSrc = resolvers.resolveImageSrc;
  return drawPageCanvas({
    ...pageSurface(page, assets),
    layers: resolveImageSrc ? page.layers : [],
    resolveImageSrc: resolveImageSrc ?? (async () => null),
    assetCategories: resolvers.assetCategories,
    resolveBubblePartSrc: resolvers.resolveBubblePartSrc,
    format: "png",
  });
}

/** What the ground shows; another key means another ground. */
export function groundKey(page: Page, assets: PageAssets, settings: MosaicFilterSettings): string {
  const pictures = [
    assets.background?.previewUrl ?? null,
    ...[...assets.images].map(([id, file]) => `${id}=${file.previewUrl}`),
  ];
  return JSON.stringify([
    page.id,
    page.canvas,
    page.backgroundColor ?? null,
    page.backgroundFile ?? null,
    page.backgroundTransform ?? null,
    page.template ?? null,
    page.layers as readonly Layer[],
    pictures,
    settings,
  ]);
}

export interface MosaicPreview {
  effectedRef: { readonly current: HTMLCanvasElement | null };
  /** Bumped whenever the filtered ground changes. */
  version: number;
  pending: boolean;
}

export function useMosaicPreview(
  page: Page,
  assets: PageAssets,
  settings: MosaicFilterSettings,
  needed: boolean,
  resolvers: GroundResolvers,
): MosaicPreview {
  const effectedRef = useRef<HTMLCanvasElement | null>(null);
  const [version, setVersion] = useState(0);
  const [pending, setPending] = useState(false);
  const latest = useRef({ page, assets, settings, resolvers });
  latest.current = { page, assets, settings, resolvers };

  const key = needed ? groundKey(page, assets, settings) : null;
  useEffect(() => {
    if (key === null) {
      effectedRef.current = null;
      setVersion((v) => v + 1);
      setPending(false);
      return;
    }
    setPending(true);
    let current = true;
    const timer = window.setTimeout(() => {
      const inputs = latest.current;
      renderMosaicGround(inputs.page, inputs.assets, inputs.resolvers)
        .then((ground) => {
          if (!current) return;
          effectedRef.current = filterWholeCanvas(ground, inputs.settings);
          setVersion((v) => v + 1);
          setPending(false);
        })
        .catch(() => {
          // The previous ground stays; the overlay still shows the bars.
          if (current) setPending(false);
        });
    }, GROUND_QUIET_MS);
    return () => {
      current = false;
      window.clearTimeout(timer);
    };
  }, [key]);

  return { effectedRef, version, pending };
}
