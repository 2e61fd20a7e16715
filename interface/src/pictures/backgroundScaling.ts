// A picture made ready to be a page's illustration: converted to PNG like every picture, and scaled
// down to 4096 px on its longer side when it is larger than a page canvas. The scaling runs in a
// worker; where the worker cannot do it (no worker or offscreen canvas, an SVG drawing, a picture it
// cannot decode), the script thread does it instead.

import type { Size } from "../document/paper";
import { MAX_CANVAS_SIDE } from "../document/schema";
import { createAssetFile, releaseAssetFile } from "../document/projectAssets";
import { askWorkerOnce } from "../shared/askWorkerOnce";
import { loadImage } from "../shared/loadImage";
import { fitsWithin, scaledToFit } from "./backgroundSize";
import { convertToPng, encodePng, isSvgFile, type ConvertedPicture } from "./pngConversion";

export interface ScalerRequest {
  file: Blob;
  /** The longest side the picture may keep. */
  maxSide: number;
}
export type ScalerReply =
  | { kind: "fits"; width: number; height: number }
  | { kind: "scaled"; png: Blob; width: number; height: number }
  | { kind: "failed"; message: string };

export interface IllustrationPicture extends ConvertedPicture {
  /** Whether the picture was larger than a page canvas and was scaled down. */
  scaled: boolean;
}

/** Whether a picture of this size can be a page's illustration as it is: a page canvas is at most 4096 px a side. */
export function fitsOnPage(size: Size): boolean {
  return fitsWithin(size, MAX_CANVAS_SIDE);
}

/** The size a picture takes as a page's illustration: its own, or scaled to 4096 px on its longer side. */
export function illustrationSize(natural: Size): Size {
  return scaledToFit(natural, MAX_CANVAS_SIDE);
}

/** The worker's answer for the file, or null when there is no worker to ask or it failed. */
async function askScaler(file: File): Promise<ScalerReply | null> {
  const reply = await askWorkerOnce<ScalerReply>(
    () => new Worker(new URL("./backgroundScaler.worker.ts", import.meta.url), { type: "module" }),
    { file, maxSide: MAX_CANVAS_SIDE } satisfies ScalerRequest,
  );
  return reply?.kind === "failed" ? null : reply;
}

/** Draws a converted picture again at the illustration's size, on the script thread. */
async function scaleHere(picture: ConvertedPicture, path: string): Promise<ConvertedPicture> {
  const size = illustrationSize(picture);
  const image = await loadImage(picture.file.previewUrl);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("2d canvas context unavailable");
  context.imageSmoothingQuality = "high";
  context.drawImage(image, 0, 0, size.width, size.height);
  const png = await encodePng(canvas);
  canvas.width = canvas.height = 0;
  return { file: createAssetFile(path, png), ...size };
}

/** The file as the PNG stored under `path` for a page's illustration; rejects when it cannot be decoded. */
export async function convertIllustration(file: File, path: string): Promise<IllustrationPicture> {
  // The worker cannot decode SVG drawings; a scalable one is drawn at 2048 px and fits anyway.
  const reply = isSvgFile(file) ? null : await askScaler(file);
  if (reply?.kind === "scaled")
    return { file: createAssetFile(path, reply.png), width: reply.width, height: reply.height, scaled: true };
  const picture = await convertToPng(file, path);
  if (fitsOnPage(picture)) return { ...picture, scaled: false };
  try {
    return { ...(await scaleHere(picture, path)), scaled: true };
  } finally {
    releaseAssetFile(picture.file);
  }
}
