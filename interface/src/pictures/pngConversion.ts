// Every picture that enters a project is decoded by the web view and stored as a PNG of a fixed
// pixel size: raster pictures keep their own size, scalable SVGs are drawn 2048 px on their longer side.

import type { Size } from "../document/paper";
import { loadImage } from "../shared/loadImage";
import { isParsableSvgText, parseSvgText } from "../shared/svgText";
import { createAssetFile, type AssetFile } from "../editor/store/projectAssets";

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

/** Decodes any picture the web view can read and re-encodes it as the PNG stored under `path`. */
export async function convertToPng(file: File, path: string): Promise<ConvertedPicture> {
  const undecodable = () => new Error(`the picture ${file.name} cannot be decoded`);
  const svgText = isSvgFile(file) ? await file.text() : undefined;
  // The web view's image decoder would parse the text the page must not parse.
  if (svgText !== undefined && !isParsableSvgText(svgText)) throw undecodable();
  const url = URL.createObjectURL(file);
  try {
    const image = await loadImage(url).catch(() => {
      throw undecodable();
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
