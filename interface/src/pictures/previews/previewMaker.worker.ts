// Makes the previews of one picture away from the script thread: fetches it, decodes it once, draws
// each wanted size from the next larger one (each a halving, which keeps them smooth) and encodes them.

import { ALPHA_ENCODING, mayHaveAlpha, opaqueEncoding, type PreviewEncoding } from "./previewEncoding";
import { previewSize } from "./previewSteps";
import type { MakerReply, MakerRequest } from "./previewMaker";

interface MakerScope {
  onmessage: ((event: MessageEvent<MakerRequest>) => void) | null;
  postMessage: (reply: MakerReply) => void;
}
const scope = self as unknown as MakerScope;

let lossy: Promise<PreviewEncoding> | null = null;

function surface(width: number, height: number) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("2d canvas context unavailable");
  context.imageSmoothingQuality = "high";
  return { canvas, context };
}

async function source(request: MakerRequest): Promise<Blob> {
  if (request.blob) return request.blob;
  const response = await fetch(request.url);
  if (!response.ok) throw new Error(`the picture could not be read: ${response.status}`);
  return response.blob();
}

async function make(request: MakerRequest): Promise<MakerReply> {
  let blob: Blob;
  try {
    blob = await source(request);
  } catch (error) {
    return { id: request.id, kind: "unreachable", message: error instanceof Error ? error.message : String(error) };
  }
  const bitmap = await createImageBitmap(blob, { imageOrientation: "from-image" });
  try {
    const natural = { width: bitmap.width, height: bitmap.height };
    const longer = Math.max(natural.width, natural.height);
    const steps = [...new Set(request.steps)].filter((step) => step < longer).sort((a, b) => b - a);
    const previews: { step: number; blob: Blob }[] = [];
    if (steps.length > 0) {
      lossy ??= opaqueEncoding(() => surface(1, 1).canvas.convertToBlob({ type: "image/webp" }));
      const encoding = (await mayHaveAlpha(blob)) ? ALPHA_ENCODING : await lossy;
      let from: CanvasImageSource = bitmap;
      for (const step of steps) {
        const size = previewSize(natural, step);
        const { canvas, context } = surface(size.width, size.height);
        context.drawImage(from, 0, 0, size.width, size.height);
        previews.push({ step, blob: await canvas.convertToBlob(encoding) });
        from = canvas;
      }
    }
    return { id: request.id, kind: "made", ...natural, previews };
  } finally {
    bitmap.close();
  }
}

scope.onmessage = (event) => {
  const request = event.data;
  make(request).then(
    (reply) => scope.postMessage(reply),
    (error: unknown) =>
      scope.postMessage({
        id: request.id,
        kind: "failed",
        message: error instanceof Error ? error.message : String(error),
      }),
  );
};
