// Turns a picture file into the PNG the project stores, away from the script thread: a plain PNG is
// kept as it is, anything else is decoded (its Exif orientation applied) and encoded again.

import { keptPngFileSize } from "./plainPng";

export interface ConverterRequest {
  file: Blob;
}
export type ConverterReply =
  | { kind: "kept"; width: number; height: number }
  | { kind: "converted"; png: Blob; width: number; height: number }
  /** The web view cannot decode the file. */
  | { kind: "undecodable" }
  | { kind: "failed"; message: string };

interface ConverterScope {
  onmessage: ((event: MessageEvent<ConverterRequest>) => void) | null;
  postMessage: (reply: ConverterReply) => void;
}
const scope = self as unknown as ConverterScope;

async function convert({ file }: ConverterRequest): Promise<ConverterReply> {
  const kept = await keptPngFileSize(file);
  if (kept) return { kind: "kept", ...kept };
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(file, { imageOrientation: "from-image" });
  } catch {
    return { kind: "undecodable" };
  }
  try {
    const { width, height } = bitmap;
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext("2d");
    if (!context) return { kind: "failed", message: "2d canvas context unavailable" };
    context.drawImage(bitmap, 0, 0);
    // The pixels are already turned upright; the encoder writes no orientation of its own.
    const png = await canvas.convertToBlob({ type: "image/png" }).catch(() => null);
    if (!png || png.size === 0) return { kind: "failed", message: "PNG conversion failed" };
    return { kind: "converted", png, width, height };
  } finally {
    bitmap.close();
  }
}

scope.onmessage = (event) => {
  convert(event.data).then(
    (reply) => scope.postMessage(reply),
    (error: unknown) =>
      scope.postMessage({ kind: "failed", message: error instanceof Error ? error.message : String(error) }),
  );
};
