// The raster page renderer: one page with its pictures drawn onto an offscreen 2D canvas, and the
// canvas encoded as PNG or JPEG. It is the one definition of what an exported page looks like.
// `drawPageCanvas` receives every input explicitly; the page-level wrappers fill them from a page
// and its assets. What the renderer does not know of, the page's mosaic, is handed to it as a pass
// drawn over the finished page.

import type { CropRect, ImageLayer, ImageTransform, Layer, Page, PageTemplate, Panel } from "../document/schema";
import type { PageAssets } from "../document/projectAssets";
import { axisScale, clampCrop, effectiveCrop, isWholeArtwork, layerScale } from "../document/layerGeometry";
import type { BubblePart } from "../lettering";
import { isBubbleLayer, layerAlpha, type AssetCategories } from "../document/bubbleOpacity";
import {
  LETTERING_LANGUAGE,
  drawBubbleTailFill,
  drawBubbleTailOutline,
  drawTextLayer,
  drawTranslucentBubble,
  loadVerticalFontFaces,
  type Drawing2D,
} from "../lettering";
import { FRAME_LINE_COLOR, PANEL_FILL, frameLineEdges, frameLineWidth, tracePolygon } from "../panels";
import { loadImage } from "../shared/loadImage";
import { drawPlacedPicture } from "../shared/placedPictureDrawing";

export type ExportFormat = "png" | "jpeg";
export type ResolveImageSrc = (layer: ImageLayer) => Promise<string | null | undefined>;
export type ResolveBubblePart = (layer: Layer, part: BubblePart) => Promise<string | null | undefined>;
/** Loads a picture for drawing; the renderer's own loads each picture afresh. */
export type LoadPicture = (src: string) => Promise<HTMLImageElement>;

/** Where a picture sits: its top-left corner, scales, a clockwise rotation about its centre and a crop. */
export type Placement = ImageTransform & { crop?: CropRect };

const CONTEXT_UNAVAILABLE = "2d canvas context unavailable";

/** How a pass over a drawn page reaches the output and its pictures. */
export interface PagePassDrawing {
  /** Output pixels per page pixel. */
  pixelScale: number;
  /** The picture decoded as the page's own pictures are: a failure names it and fails the page. */
  decode: (src: string) => Promise<HTMLImageElement>;
}

/**
 * Drawn over the page once its layers are (the page's mosaic): `draw` works on the whole output,
 * whose transform it finds scaled by `pixelScale`; `pictures` are what it decodes, for loading ahead.
 */
export interface PagePass {
  pictures: readonly string[];
  draw: (context: Drawing2D, drawing: PagePassDrawing) => Promise<void>;
}

export interface PageCanvasInput {
  canvasWidth: number;
  canvasHeight: number;
  backgroundColor?: string;
  backgroundSrc?: string | null;
  backgroundTransform?: Placement;
  layers: readonly Layer[];
  format: ExportFormat;
  resolveImageSrc: ResolveImageSrc;
  assetCategories: AssetCategories;
  resolveBubblePartSrc?: ResolveBubblePart;
  template?: PageTemplate;
  resolvePanelImageSrc?: (panelId: string) => string | null | undefined;
  mosaic?: PagePass;
  pixelScale?: number;
  loadPicture?: LoadPicture;
}

interface Size {
  width: number;
  height: number;
}

/** A picture that cannot be decoded fails the render with an error that names it. */
async function decode(src: string, load: LoadPicture = loadImage): Promise<HTMLImageElement> {
  try {
    return await load(src);
  } catch {
    throw new Error(`image could not be decoded: ${src}`);
  }
}

function naturalSize(image: HTMLImageElement): Size {
  return { width: image.naturalWidth || image.width, height: image.naturalHeight || image.height };
}

/** The crop of a placed picture clamped to it; none when it shows the whole picture. */
function placedCrop(placement: Placement, natural: Size) {
  if (!placement.crop) return undefined;
  const clamped = clampCrop(placement.crop, natural);
  return isWholeArtwork(clamped, natural) ? undefined : clamped;
}

export function drawPlacedImage(
  context: Drawing2D,
  image: CanvasImageSource,
  placement: Placement,
  natural: Size,
): void {
  const { x: scaleX, y: scaleY } = axisScale(placement);
  const { offsetX, offsetY, rotation } = placement;
  drawPlacedPicture(context, image, {
    offsetX,
    offsetY,
    rotation,
    scaleX,
    scaleY,
    natural,
    crop: placedCrop(placement, natural),
  });
}

function panelHasPicture(panel: Panel): boolean {
  return panel.imageFile !== undefined && !!panel.imageWidth && !!panel.imageHeight;
}

export async function drawTemplatePanels(
  context: Drawing2D,
  template: PageTemplate,
  resolvePanelImageSrc: (panelId: string) => string | null | undefined,
  canvas: Size,
  loadPicture?: LoadPicture,
): Promise<void> {
  for (const panel of template.panels) {
    const src = panelHasPicture(panel) ? resolvePanelImageSrc(panel.id) : null;
    // Decoded before the panel is drawn, so nothing is drawn out of order while it loads.
    const image = src ? await decode(src, loadPicture) : null;
    context.save();
    tracePolygon(context, panel.points);
    context.fillStyle = PANEL_FILL;
    context.fill();
    // Clipping to a polygon costs as much as drawing the whole page of an empty panel: only a
    // picture needs it.
    if (image) {
      context.clip();
      drawPlacedImage(context, image, panel, { width: panel.imageWidth!, height: panel.imageHeight! });
    }
    context.restore();
  }
  if (!template.printPreset) return;
  context.save();
  context.strokeStyle = FRAME_LINE_COLOR;
  context.lineWidth = frameLineWidth(template.printPreset, canvas.width);
  context.lineCap = "square";
  for (const panel of template.panels) {
    for (const [a, b] of frameLineEdges(panel.points, canvas)) {
      context.beginPath();
      context.moveTo(a[0], a[1]);
      context.lineTo(b[0], b[1]);
      context.stroke();
    }
  }
  context.restore();
}

/** Draws a layer picture into the layer's visible box, centred on the layer's origin. */
function drawLayerPicture(context: Drawing2D, layer: ImageLayer, image: CanvasImageSource): void {
  const crop = effectiveCrop(layer);
  if (!crop) {
    context.drawImage(image, -layer.width / 2, -layer.height / 2, layer.width, layer.height);
    return;
  }
  const natural = image instanceof HTMLImageElement ? naturalSize(image) : { width: 0, height: 0 };
  const kx = (natural.width || layer.width) / layer.width;
  const ky = (natural.height || layer.height) / layer.height;
  context.drawImage(
    image,
    crop.x * kx,
    crop.y * ky,
    crop.width * kx,
    crop.height * ky,
    -crop.width / 2,
    -crop.height / 2,
    crop.width,
    crop.height,
  );
}

export interface DrawLayerOptions {
  categories: AssetCategories;
  resolveBubblePartSrc?: ResolveBubblePart;
  pixelScale: number;
  loadPicture?: LoadPicture;
}

export async function drawLayer(
  context: Drawing2D,
  layer: Layer,
  src: string | null,
  options: DrawLayerOptions,
): Promise<void> {
  context.save();
  try {
    context.globalAlpha = layerAlpha(layer, options.categories);
    context.translate(layer.x, layer.y);
    context.rotate((layer.rotation * Math.PI) / 180);
    const scale = layerScale(layer);
    context.scale(scale.x, scale.y);
    if (layer.type === "text") {
      drawTextLayer(context, layer);
      return;
    }
    if (!src) return;
    const load = options.loadPicture;
    const image = await decode(src, load);
    const opacity = layer.opacity ?? 1;
    const translucentBubble = isBubbleLayer(layer, options.categories) && opacity < 1;
    if (translucentBubble && layer.bubbleTail && options.resolveBubblePartSrc) {
      const resolve = options.resolveBubblePartSrc;
      const [fillSrc, outlineSrc, maskSrc] = await Promise.all([
        resolve(layer, "fill"),
        resolve(layer, "outline"),
        resolve(layer, "mask"),
      ]);
      if (fillSrc && outlineSrc) {
        const [fill, outline, mask] = await Promise.all([
          decode(fillSrc, load),
          decode(outlineSrc, load),
          maskSrc ? decode(maskSrc, load) : undefined,
        ]);
        drawTranslucentBubble(
          context,
          layer,
          { fill, outline, mask },
          opacity,
          options.pixelScale * Math.max(scale.x, scale.y),
          (target, part) => drawLayerPicture(target, layer, part),
        );
        return;
      }
    }
    drawBubbleTailOutline(context, layer);
    drawLayerPicture(context, layer, image);
    if (translucentBubble) context.globalAlpha = opacity;
    drawBubbleTailFill(context, layer);
  } finally {
    context.restore();
  }
}

/** The output's size in pixels. */
function outputSize(input: PageCanvasInput): Size {
  const pixelScale = input.pixelScale ?? 1;
  return {
    width: Math.max(1, Math.round(input.canvasWidth * pixelScale)),
    height: Math.max(1, Math.round(input.canvasHeight * pixelScale)),
  };
}

export async function drawPageCanvas(input: PageCanvasInput): Promise<HTMLCanvasElement> {
  const canvas = document.createElement("canvas");
  canvas.lang = LETTERING_LANGUAGE;
  Object.assign(canvas, outputSize(input));
  const context = canvas.getContext("2d");
  if (!context) throw new Error(CONTEXT_UNAVAILABLE);
  await drawPage(context, input);
  return canvas;
}

/**
 * The page drawn as `drawPageCanvas` draws it, as a bitmap. Drawn on an offscreen canvas where the
 * web view has one, whose pixels the bitmap then takes over; copying an element canvas's pixels
 * into a bitmap costs the script thread about as much as drawing the page.
 */
export async function drawPageBitmap(input: PageCanvasInput): Promise<ImageBitmap> {
  if (typeof OffscreenCanvas === "undefined") {
    const canvas = await drawPageCanvas(input);
    try {
      return await createImageBitmap(canvas);
    } finally {
      canvas.width = canvas.height = 0;
    }
  }
  const { width, height } = outputSize(input);
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error(CONTEXT_UNAVAILABLE);
  try {
    await drawPage(context, input);
    return canvas.transferToImageBitmap();
  } finally {
    canvas.width = canvas.height = 0;
  }
}

async function drawPage(context: Drawing2D, input: PageCanvasInput): Promise<void> {
  const pixelScale = input.pixelScale ?? 1;
  context.scale(pixelScale, pixelScale);
  context.imageSmoothingQuality = "high";
  const { canvasWidth: width, canvasHeight: height, loadPicture } = input;

  if (input.format === "jpeg") {
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, width, height);
  }
  if (input.backgroundColor) {
    context.fillStyle = input.backgroundColor;
    context.fillRect(0, 0, width, height);
  }
  if (input.backgroundSrc) {
    const background = await decode(input.backgroundSrc, loadPicture);
    if (input.backgroundTransform)
      drawPlacedImage(context, background, input.backgroundTransform, naturalSize(background));
    else context.drawImage(background, 0, 0, width, height);
  }
  if (input.template) {
    const panelSrc = input.resolvePanelImageSrc ?? (() => null);
    await drawTemplatePanels(context, input.template, panelSrc, { width, height }, loadPicture);
  }
  // A canvas draws with a font face only once it has loaded: vertical text waits for its faces.
  await Promise.all(
    input.layers.map((layer) =>
      layer.type === "text" && layer.orientation === "vertical" ? loadVerticalFontFaces(layer.font) : undefined,
    ),
  );
  for (const layer of input.layers) {
    if (layer.hidden) continue;
    const src = layer.type === "image" ? ((await input.resolveImageSrc(layer)) ?? null) : null;
    await drawLayer(context, layer, src, {
      categories: input.assetCategories,
      resolveBubblePartSrc: input.resolveBubblePartSrc,
      pixelScale,
      loadPicture,
    });
  }
  await input.mosaic?.draw(context, { pixelScale, decode: (src) => decode(src, loadPicture) });
}

export interface PageRenderRequest {
  page: Page;
  assets: PageAssets;
  format: ExportFormat;
  resolveImageSrc: ResolveImageSrc;
  assetCategories: AssetCategories;
  resolveBubblePartSrc?: ResolveBubblePart;
  /** The page's mosaic, made by the mosaic feature from the page and its assets. */
  mosaic?: PagePass;
  loadPicture?: LoadPicture;
}

type PageSurface = Pick<
  PageCanvasInput,
  | "canvasWidth"
  | "canvasHeight"
  | "backgroundColor"
  | "backgroundSrc"
  | "backgroundTransform"
  | "template"
  | "resolvePanelImageSrc"
>;

/** What the renderer draws of a page under its layers: the canvas, its background and its panels' pictures. */
export function pageSurface(page: Page, assets: PageAssets): PageSurface {
  return {
    canvasWidth: page.canvas.width,
    canvasHeight: page.canvas.height,
    backgroundColor: page.backgroundColor,
    backgroundSrc: assets.background?.previewUrl ?? null,
    backgroundTransform: page.backgroundTransform,
    template: page.template,
    resolvePanelImageSrc: (panelId) => assets.images.get(panelId)?.previewUrl ?? null,
  };
}

function pageCanvasInput(request: PageRenderRequest, pixelScale: number): PageCanvasInput {
  const { page, assets } = request;
  return {
    ...pageSurface(page, assets),
    layers: page.layers,
    format: request.format,
    resolveImageSrc: request.resolveImageSrc,
    assetCategories: request.assetCategories,
    resolveBubblePartSrc: request.resolveBubblePartSrc,
    mosaic: request.mosaic,
    pixelScale,
    loadPicture: request.loadPicture,
  };
}

export function renderPageCanvas(request: PageRenderRequest, pixelScale = 1): Promise<HTMLCanvasElement> {
  return drawPageCanvas(pageCanvasInput(request, pixelScale));
}

export function encodeCanvasBlob(canvas: HTMLCanvasElement, format: ExportFormat, quality = 0.94): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob(
      (blob) => (blob && blob.size > 0 ? resolve(blob) : reject(new Error("canvas export failed"))),
      `image/${format}`,
      format === "jpeg" ? quality : undefined,
    );
  });
}

export async function renderPageBlob(request: PageRenderRequest, pixelScale = 1): Promise<Blob> {
  const canvas = await renderPageCanvas(request, pixelScale);
  try {
    return await encodeCanvasBlob(canvas, request.format);
  } finally {
    // The page's pixels go now, not whenever the collector next runs: an export of many pages
    // holds one page at a time.
    canvas.width = canvas.height = 0;
  }
}

export async function renderPageBytes(request: PageRenderRequest): Promise<Uint8Array> {
  return new Uint8Array(await (await renderPageBlob(request)).arrayBuffer());
}

/** The page drawn at pixel scale 1 as a bitmap to hand to an encoder elsewhere. */
export function renderPageBitmap(request: PageRenderRequest): Promise<ImageBitmap> {
  return drawPageBitmap(pageCanvasInput(request, 1));
}
