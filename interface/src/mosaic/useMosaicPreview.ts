// The filtered ground of the stage's mosaic overlay: the page drawn without its mosaic, filtered
// whole with the page's settings, made again after 120 ms without a further change of anything it
// shows. The overlay cuts it to the mask, so strokes never filter anything themselves. The ground
// worker makes it where workers can draw offscreen, from the pictures' previews at the size the page
// canvas shows them (or the originals where there are no previews); elsewhere, or when the worker
// fails, the script thread renders it from the originals as export does.

import { useEffect, useEffectEvent, useRef, useState } from "react";
import type { ImageLayer, Layer, Page } from "../document/schema";
import { filterWholeCanvas, type MosaicFilterSettings } from "./mosaicFilters";
import { drawPageCanvas, pageSurface, type ResolveBubblePart } from "../rendering";
import type { PageAssets } from "../document/projectAssets";
import type { AssetCategories } from "../document/bubbleOpacity";
import { picturePreviews } from "../pictures";
import { planMosaicGround, surfaceSteps } from "./groundPlan";
import { requestGroundPreviews, withGroundPreviews, type GroundPreviewSource } from "./groundPreviews";
import { groundSize } from "./groundSize";
import { createGroundWorkerClient, GroundSuperseded, type GroundWorkerClient } from "./groundWorkerClient";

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

/** A filtered ground: a bitmap from the worker, or a canvas made on the script thread. */
export type MosaicGround = HTMLCanvasElement | ImageBitmap;

/** The ground made on the script thread, as the page renderer draws the page. */
async function groundHere(page: Page, assets: PageAssets, settings: MosaicFilterSettings, resolvers: GroundResolvers) {
  return filterWholeCanvas(await renderMosaicGround(page, assets, resolvers), settings);
}

// One worker for the editor's life: its grounds follow the one active page.
let sharedClient: GroundWorkerClient | null | undefined;
function groundWorker(): GroundWorkerClient | null {
  if (sharedClient === undefined) sharedClient = createGroundWorkerClient();
  return sharedClient?.available ? sharedClient : null;
}

// Asks in order: one that a newer ask overtook while it waited for its pictures makes nothing.
let asked = 0;

/** The filtered ground of the page, from the worker when it can make it, else from the script thread. */
export async function makeMosaicGround(
  page: Page,
  assets: PageAssets,
  settings: MosaicFilterSettings,
  resolvers: GroundResolvers,
  worker: GroundWorkerClient | null = groundWorker(),
  previews: GroundPreviewSource | null = picturePreviews(),
): Promise<MosaicGround> {
  if (!worker) return groundHere(page, assets, settings, resolvers);
  const ask = ++asked;
  try {
    const planned = await planMosaicGround(page, assets, settings, resolvers);
    const { plan, release } = await withGroundPreviews(planned, previews).catch((error: unknown) => {
      for (const step of planned.steps) if (step.kind === "bitmap") step.bitmap.close();
      throw error;
    });
    try {
      if (ask !== asked) {
        for (const step of plan.steps) if (step.kind === "bitmap") step.bitmap.close();
        throw new GroundSuperseded();
      }
      return await worker.make(plan);
    } finally {
      // The worker has decoded what it read by the time it answers.
      release();
    }
  } catch (error) {
    if (error instanceof GroundSuperseded) throw error;
    // A worker that cannot fetch or draw something is no reason to show no ground.
    console.warn("mosaic ground made on the script thread:", error);
    return groundHere(page, assets, settings, resolvers);
  }
}

/**
 * Asks for the previews the ground of the page will read from its surface: for the page shown at
 * once, so they join the stage's work on the same pictures, and for the pages next to it ahead.
 */
export function requestSurfacePreviews(page: Page, assets: PageAssets, priority: "stage" | "nearby" = "stage"): void {
  if (groundWorker())
    requestGroundPreviews(surfaceSteps(page, assets), groundSize(page.canvas), picturePreviews(), priority);
}

function release(ground: MosaicGround | null): void {
  if (ground && !(ground instanceof HTMLCanvasElement)) ground.close();
}

export interface MosaicPreview {
  effectedRef: { readonly current: MosaicGround | null };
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
  const effectedRef = useRef<MosaicGround | null>(null);
  const [version, setVersion] = useState(0);
  const [pending, setPending] = useState(false);
  // The ground is made again when its key changes, from the inputs as they are by then.
  const requestPreviews = useEffectEvent(() => requestSurfacePreviews(page, assets));
  const makeGround = useEffectEvent(() => makeMosaicGround(page, assets, settings, resolvers));

  const key = needed ? groundKey(page, assets, settings) : null;
  useEffect(() => {
    if (key === null) {
      // Only a ground that goes is news to the overlay: at mount there is none, and bumping the
      // version then would render the whole editor again before its first frame.
      if (effectedRef.current !== null) {
        release(effectedRef.current);
        effectedRef.current = null;
        setVersion((v) => v + 1);
      }
      setPending(false);
      return;
    }
    setPending(true);
    requestPreviews();
    let current = true;
    const timer = window.setTimeout(() => {
      makeGround()
        .then((ground) => {
          if (!current) {
            release(ground);
            return;
          }
          // A closed bitmap has no size, so an overlay that still holds it draws no ground.
          release(effectedRef.current);
          effectedRef.current = ground;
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
