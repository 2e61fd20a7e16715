// Every picture that enters a project is stored as a PNG of a fixed pixel size: raster pictures keep
// their own size, scalable SVGs are drawn 2048 px on their longer side. A plain PNG is kept as it
// came; other raster pictures are decoded and encoded again in a worker, so that the window keeps
// answering; an SVG drawing, which a worker cannot decode, is drawn on the script thread.

import type { Size } from "../document/paper";
import { askWorkerOnce } from "../shared/askWorkerOnce";
import { loadImage } from "../shared/loadImage";
import { isParsableSvgText, parseSvgText } from "../shared/svgText";
import { createAssetFile, type AssetFile } from "../document/projectAssets";
import type { ConverterReply, ConverterRequest } from "./pictureConverter.worker";
import { keptPngFileSize } from "./plainPng";

/** The longer side of a scalable SVG once rasterised. */
export const SVG_RASTER_SIDE = 2048;
/** A side an SVG does not give and the decoder reports as 0. */
const UNKNOWN_SVG_SIDE = 1024;

export interface SvgSize {
  width: number;
  height: number;
  /** Whether a usable viewBox lets the drawing scale without loss. */
  scalable: boolean;
}

/** A length attribute counts when its leading number is finite and positive and it is no percentage. */
function svgLength(value: string | null): number | null {
  if (value === null || value.includes("%")) return null;
  const number = Number.parseFloat(value);
  return Number.isFinite(number) && number > 0 ? number : null;
}

/** The viewBox's width and height when it is exactly four numbers with a positive size. */
function viewBoxSize(value: string | null): Size | null {
  if (value === null) return null;
  // Split without trimming: a leading blank makes an empty first field, and the box is refused.
  const fields = value.split(/[\s,]+/);
  if (fields.length !== 4) return null;
  const numbers = fields.map((field) => (field.trim() === "" ? Number.NaN : Number(field)));
  if (!numbers.every(Number.isFinite)) return null;
  const [, , width, height] = numbers;
  return width > 0 && height > 0 ? { width, height } : null;
}

/** The drawing size an SVG's text declares, or null when it cannot be measured. */
export function measureSvgSize(text: string): SvgSize | null {
  const svg = parseSvgText(text)?.querySelector("svg");
  if (!svg) return null;
  const width = svgLength(svg.getAttribute("width"));
  const height = svgLength(svg.getAttribute("height"));
  const box = viewBoxSize(svg.getAttribute("viewBox"));
  const scalable = box !== null;
  if (width !== null && height !== null) return { width, height, scalable };
  if (box) {
    if (width !== null) return { width, height: (width * box.height) / box.width, scalable };
    if (height !== null) return { width: (height * box.width) / box.height, height, scalable };
    return { width: box.width, height: box.height, scalable };
  }
  const side = width ?? height;
  return side === null ? null : { width: side, height: side, scalable: false };
}

export function isSvgFile(file: { name: string; type: string }): boolean {
  return file.type === "image/svg+xml" || file.name.toLowerCase().endsWith(".svg");
}

/**
 * The PNG size of a decoded picture: its natural size for raster pictures; for SVGs the measured
 * size (`svg`, undefined when the file is no SVG), a scalable one scaled to 2048 px on its longer side.
 */
export function rasterSizeOf(natural: Size, svg?: SvgSize | null): Size {
  let size: Size = natural;
  let factor = 1;
  if (svg !== undefined) {
    const measured: SvgSize = svg ?? {
      width: natural.width || UNKNOWN_SVG_SIDE,
      height: natural.height || UNKNOWN_SVG_SIDE,
      scalable: false,
    };
    size = measured;
    if (measured.scalable) factor = SVG_RASTER_SIDE / Math.max(measured.width, measured.height);
  }
  return { width: Math.max(1, Math.round(size.width * factor)), height: Math.max(1, Math.round(size.height * factor)) };
}

/** A picture as the project keeps it: its PNG under its entry path, and the PNG's pixel size. */
export interface ConvertedPicture {
  file: AssetFile;
  width: number;
  height: number;
}

export function encodePng(canvas: HTMLCanvasElement): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("PNG conversion failed"))), "image/png");
  });
}

const undecodable = (file: File) => new Error(`the picture ${file.name} cannot be decoded`);

/** Resolves after the next frame has been painted, so that what the page shows now is on screen. */
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestAnimationFrame === "undefined") setTimeout(resolve, 0);
    else requestAnimationFrame(() => setTimeout(resolve, 0));
  });
}

/** The worker's answer for the file, or null when there is no worker to ask or it stopped. */
function askConverter(file: File): Promise<ConverterReply | null> {
  return askWorkerOnce<ConverterReply>(
    () => new Worker(new URL("./pictureConverter.worker.ts", import.meta.url), { type: "module" }),
    { file } satisfies ConverterRequest,
  );
}

/** Decodes any picture the web view can read and stores it as the PNG under `path`. */
export async function convertToPng(file: File, path: string): Promise<ConvertedPicture> {
  if (!isSvgFile(file)) {
    const reply = await askConverter(file);
    if (reply) {
      switch (reply.kind) {
        case "kept":
          return { file: createAssetFile(path, file), width: reply.width, height: reply.height };
        case "converted":
          return { file: createAssetFile(path, reply.png), width: reply.width, height: reply.height };
        case "undecodable":
          throw undecodable(file);
        case "failed":
          throw new Error(reply.message);
      }
    }
    // Without a worker the script thread does the same work.
    const kept = await keptPngFileSize(file);
    if (kept) return { file: createAssetFile(path, file), ...kept };
  }
  // What the page shows now (the loading overlay) is painted before the thread is busy.
  await afterPaint();
  return convertHere(file, path);
}

/** Decodes any picture the web view can read and re-encodes it as the PNG stored under `path`, on the script thread. */
async function convertHere(file: File, path: string): Promise<ConvertedPicture> {
  const svgText = isSvgFile(file) ? await file.text() : undefined;
  // The web view's image decoder would parse the text the page must not parse.
  if (svgText !== undefined && !isParsableSvgText(svgText)) throw undecodable(file);
  const url = URL.createObjectURL(file);
  try {
    const image = await loadImage(url).catch(() => {
      throw undecodable(file);
    });
    const svg = svgText === undefined ? undefined : measureSvgSize(svgText);
    const size = rasterSizeOf({ width: image.naturalWidth, height: image.naturalHeight }, svg);
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("2d canvas context unavailable");
    context.drawImage(image, 0, 0, size.width, size.height);
    const png = await encodePng(canvas);
    // The canvas's memory goes at once instead of with the next collection.
    canvas.width = canvas.height = 0;
    return { file: createAssetFile(path, png), ...size };
  } finally {
    URL.revokeObjectURL(url);
  }
}
