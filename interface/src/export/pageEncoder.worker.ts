// Encodes drawn pages to PNG or JPEG away from the script thread, one at a time, with the web
// view's own encoder (an offscreen canvas), so the bytes are those the page canvas would give.
// On start it says whether it can: a web view without offscreen canvases in workers cannot.

import type { EncoderReply, EncoderRequest } from "./encoderPool";

interface EncoderScope {
  onmessage: ((event: MessageEvent<EncoderRequest>) => void) | null;
  postMessage: (reply: EncoderReply, transfer?: Transferable[]) => void;
}
const scope = self as unknown as EncoderScope;

const EXPORT_FAILED = "canvas export failed";

/** A canvas of the bitmap's size showing it; takes the bitmap over without copying where it can. */
function canvasOf(bitmap: ImageBitmap): OffscreenCanvas {
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const renderer = canvas.getContext("bitmaprenderer");
  if (renderer) {
    renderer.transferFromImageBitmap(bitmap);
    return canvas;
  }
  const context = canvas.getContext("2d");
  if (!context) throw new Error("2d canvas context unavailable");
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return canvas;
}

async function encode(bitmap: ImageBitmap, type: string, quality: number | undefined): Promise<ArrayBuffer> {
  const canvas = canvasOf(bitmap);
  try {
    const blob = await canvas.convertToBlob({ type, quality });
    if (blob.size === 0 || blob.type !== type) throw new Error(EXPORT_FAILED);
    return await blob.arrayBuffer();
  } finally {
    canvas.width = canvas.height = 0;
  }
}

async function canEncode(): Promise<boolean> {
  try {
    if (typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined") return false;
    const probe = new OffscreenCanvas(1, 1);
    const context = probe.getContext("2d");
    if (!context) return false;
    context.fillRect(0, 0, 1, 1);
    const blob = await probe.convertToBlob({ type: "image/png" });
    return blob.size > 0 && blob.type === "image/png";
  } catch {
    return false;
  }
}

scope.onmessage = ({ data: request }) => {
  encode(request.bitmap, request.type, request.quality).then(
    (bytes) => scope.postMessage({ kind: "encoded", id: request.id, bytes }, [bytes]),
    (error: unknown) =>
      scope.postMessage({
        kind: "failed",
        id: request.id,
        message: error instanceof Error && error.message ? error.message : EXPORT_FAILED,
      }),
  );
};

void canEncode().then((able) => scope.postMessage({ kind: "ready", able }));
