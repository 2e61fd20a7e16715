// The ground plan of a page, made on the script thread from the page and its assets: the steps the
// ground worker draws, with every picture named by its URL. Layers the worker cannot draw (text,
// pack artwork, bubbles) are drawn here into canvas-sized bitmaps, one per run of such layers, so
// the stacking order stays the page's.

import type { ImageLayer, Layer, Page, Panel } from "../document/schema";
import type { PageAssets } from "../document/projectAssets";
import { effectiveCrop, layerScale } from "../document/layerGeometry";
import type { MosaicFilterSettings } from "./mosaicFilters";
import { drawLayer, type Placement } from "../rendering";
import { isPackAssetLayer, LETTERING_LANGUAGE, loadVerticalFontFaces } from "../lettering";
import { layerAlpha } from "../document/bubbleOpacity";
import { FRAME_LINE_COLOR, PANEL_FILL, frameLineEdges, frameLineWidth } from "../panels";
import type { GroundPlacement, GroundPlan, GroundStep, PlacedPicture } from "./groundProtocol";
import { groundSize, type PixelSize } from "./groundSize";
import type { GroundResolvers } from "./useMosaicPreview";

function groundPlacement(placement: Placement): GroundPlacement {
  return {
    offsetX: placement.offsetX,
    offsetY: placement.offsetY,
    scaleX: placement.scale,
    scaleY: placement.scaleY ?? placement.scale,
    rotation: placement.rotation,
    ...(placement.crop ? { crop: placement.crop } : {}),
  };
}

function panelPicture(panel: Panel, assets: PageAssets): PlacedPicture | null {
  const url = assets.images.get(panel.id)?.previewUrl;
  if (panel.imageFile === undefined || !panel.imageWidth || !panel.imageHeight || !url) return null;
  const natural = { width: panel.imageWidth, height: panel.imageHeight };
  return { url, natural, placement: groundPlacement(panel) };
}

/** The page under its layers: colour, background picture, panels and their frame lines. */
export function surfaceSteps(page: Page, assets: PageAssets): GroundStep[] {
  const steps: GroundStep[] = [];
  if (page.backgroundColor) steps.push({ kind: "fill", color: page.backgroundColor });
  const backgroundUrl = assets.background?.previewUrl;
  if (backgroundUrl) {
    const transform = page.backgroundTransform;
    // Without a transform the picture is stretched over the canvas; its size is read by the worker.
    steps.push({
      kind: "picture",
      picture: { url: backgroundUrl, natural: null, placement: transform ? groundPlacement(transform) : null },
    });
  }
  const template = page.template;
  if (template) {
    for (const panel of template.panels)
      steps.push({ kind: "panel", points: panel.points, fill: PANEL_FILL, picture: panelPicture(panel, assets) });
    if (template.printPreset) {
      const edges = template.panels.flatMap((panel) => frameLineEdges(panel.points, page.canvas));
      steps.push({
        kind: "frame",
        color: FRAME_LINE_COLOR,
        lineWidth: frameLineWidth(template.printPreset, page.canvas.width),
        edges,
      });
    }
  }
  return steps;
}

/** A layer the worker draws from its picture's URL: a plain picture, not pack artwork or a bubble. */
function pictureLayerStep(
  layer: ImageLayer,
  src: string,
  alpha: number,
): Extract<GroundStep, { kind: "layer" }> | null {
  if (isPackAssetLayer(layer) || layer.bubbleTail || src.startsWith("data:")) return null;
  const scale = layerScale(layer);
  const crop = effectiveCrop(layer);
  return {
    kind: "layer",
    url: src,
    alpha,
    x: layer.x,
    y: layer.y,
    rotation: layer.rotation,
    scaleX: scale.x,
    scaleY: scale.y,
    width: layer.width,
    height: layer.height,
    ...(crop ? { crop } : {}),
  };
}

async function layerRunBitmap(
  run: readonly { layer: Layer; src: string | null }[],
  size: PixelSize,
  resolvers: GroundResolvers,
): Promise<ImageBitmap> {
  const canvas = document.createElement("canvas");
  canvas.lang = LETTERING_LANGUAGE;
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("2d canvas context unavailable");
  context.imageSmoothingQuality = "high";
  for (const { layer, src } of run)
    await drawLayer(context, layer, src, {
      categories: resolvers.assetCategories,
      resolveBubblePartSrc: resolvers.resolveBubblePartSrc,
      pixelScale: 1,
    });
  try {
    return await createImageBitmap(canvas);
  } finally {
    canvas.width = canvas.height = 0;
  }
}

/** The page's layers as steps: plain pictures for the worker, runs of the rest drawn here. */
async function layerSteps(page: Page, size: PixelSize, resolvers: GroundResolvers): Promise<GroundStep[]> {
  const resolveImageSrc = resolvers.resolveImageSrc;
  if (!resolveImageSrc) return [];
  const visible = page.layers.filter((layer) => !layer.hidden);
  await Promise.all(
    visible.map((layer) =>
      layer.type === "text" && layer.orientation === "vertical" ? loadVerticalFontFaces(layer.font) : undefined,
    ),
  );
  const steps: GroundStep[] = [];
  let run: { layer: Layer; src: string | null }[] = [];
  const flush = async () => {
    if (run.length > 0) steps.push({ kind: "bitmap", bitmap: await layerRunBitmap(run, size, resolvers) });
    run = [];
  };
  try {
    for (const layer of visible) {
      const src = layer.type === "image" ? ((await resolveImageSrc(layer)) ?? null) : null;
      const alpha = layerAlpha(layer, resolvers.assetCategories);
      const step = layer.type === "image" && src ? pictureLayerStep(layer, src, alpha) : null;
      if (step) {
        await flush();
        steps.push(step);
      } else if (layer.type === "text" || src) {
        run.push({ layer, src });
      }
    }
    await flush();
  } catch (error) {
    for (const step of steps) if (step.kind === "bitmap") step.bitmap.close();
    throw error;
  }
  return steps;
}

/** Everything the worker needs to make the page's ground. */
export async function planMosaicGround(
  page: Page,
  assets: PageAssets,
  settings: MosaicFilterSettings,
  resolvers: GroundResolvers,
): Promise<GroundPlan> {
  const size = groundSize(page.canvas);
  const steps = [...surfaceSteps(page, assets), ...(await layerSteps(page, size, resolvers))];
  return { ...size, steps, settings };
}
