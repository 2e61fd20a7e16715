// Decodes a picture chosen as a page's illustration and, when it is larger than a page canvas,
// scales it down and encodes the PNG, away from the script thread: a print-size picture takes
// seconds to decode and draw, which would freeze the editor.

import { fitsWithin, scaledToFit } from "./backgroundSize";
import { keptPngFileSize } from "./plainPng";
import type { ScalerReply, ScalerRequest } from "./backgroundScaling";

interface ScalerScope {
  onmessage: ((event: MessageEvent<ScalerRequest>) => void) | null;
  postMessage: (reply: ScalerReply) => void;
}
const scope = self as unknown as ScalerScope;

async function scale({ file, maxSide }: ScalerRequest): Promise<ScalerReply> {
  // A PNG kept as it is tells its size without being decoded.
  const kept = await keptPngFileSize(file);
  if (kept && fitsWithin(kept, maxSide)) return { kind: "fits", ...kept };
  const bitmap = await createImageBitmap(file, { imageOrientation: "from-image" });
  try {
    const natural = { width: bitmap.width, height: bitmap.height };
    const target = scaledToFit(natural, maxSide);
    if (target.width === natural.width && target.height === natural.height) return { kind: "fits", ...natural };
    const canvas = new OffscreenCanvas(target.width, target.height);
    const context = canvas.getContext("2d");
    if (!context) throw new Error("2d canvas context unavailable");
    context.imageSmoothingQuality = "high";
    context.drawImage(bitmap, 0, 0, target.width, target.height);
    const png = await canvas.convertToBlob({ type: "image/png" });
    return { kind: "scaled", png, ...target };
  } finally {
    bitmap.close();
  }
}

scope.onmessage = (event) => {
  scale(event.data).then(
    (reply) => scope.postMessage(reply),
    (error: unknown) =>
      scope.postMessage({ kind: "failed", message: error instanceof Error ? error.message : String(error) }),
  );
};
