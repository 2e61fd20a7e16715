// Makes the previews of one picture away from the script thread: fetches it, decodes it once, draws
// each wanted size from the next larger one (each a halving, which keeps them smooth) and encodes
// them smallest first, handing each over as soon as it is encoded, so that the view that waits for
// the smallest shows the picture before the larger ones are done. Steps asked for while the picture
// is decoded or encoded are made from the same decode.

import { PNG_HEADER_BYTES, pngHeader } from "../../shared/pngHeader";
import { ALPHA_ENCODING, mayHaveAlpha, opaqueEncoding, type PreviewEncoding } from "./previewEncoding";
import { previewSize } from "./previewSteps";
import type { MakerReply, MakerRequest } from "./previewMaker";

interface MakerScope {
  onmessage: ((event: MessageEvent<MakerRequest>) => void) | null;
  postMessage: (reply: MakerReply) => void;
}
const scope = self as unknown as MakerScope;

let lossy: Promise<PreviewEncoding> | null = null;

/** The steps wanted of each job in progress, by its id; more arrive while it runs. */
const wanted = new Map<number, Set<number>>();

function surface(width: number, height: number) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("2d canvas context unavailable");
  context.imageSmoothingQuality = "high";
  return { canvas, context };
}

// A picture whose size its header gives is decoded straight to the size of the largest preview
// wanted: measured on 6000 × 8000 PNGs, that takes the web view a fraction of a whole decode (most of
// all with several workers decoding at once), and the worker never holds the whole picture's pixels.
// At least this long a side, so that the finer steps that the mosaic ground or a zoom ask for a moment
// later come from the same decode.
const DECODED_AT_LEAST = 2048;

interface Decoded {
  bitmap: ImageBitmap;
  /** The original's size. */
  natural: { width: number; height: number };
}

async function decode(blob: Blob, steps: ReadonlySet<number>): Promise<Decoded> {
  const orientation = { imageOrientation: "from-image" } as const;
  const header = pngHeader(new Uint8Array(await blob.slice(0, PNG_HEADER_BYTES).arrayBuffer()));
  if (header) {
    const natural = { width: header.width, height: header.height };
    const longer = Math.max(natural.width, natural.height);
    // Steps at the original's size or above are never made: the original is shown there.
    const wanted = Math.max(DECODED_AT_LEAST, ...[...steps].filter((step) => step < longer));
    if (wanted < longer) {
      const size = previewSize(natural, wanted);
      const bitmap = await createImageBitmap(blob, {
        ...orientation,
        resizeWidth: size.width,
        resizeHeight: size.height,
        resizeQuality: "high",
      });
      if (bitmap.width === size.width && bitmap.height === size.height) return { bitmap, natural };
      // Turned by its orientation (or not resized by this web view): decoded whole instead.
      bitmap.close();
    }
  }
  const bitmap = await createImageBitmap(blob, orientation);
  return { bitmap, natural: { width: bitmap.width, height: bitmap.height } };
}

async function source(request: Extract<MakerRequest, { kind: "make" }>): Promise<Blob> {
  if (request.blob) return request.blob;
  const response = await fetch(request.url);
  if (!response.ok) throw new Error(`the picture could not be read: ${response.status}`);
  return response.blob();
}

async function make(request: Extract<MakerRequest, { kind: "make" }>, steps: Set<number>): Promise<MakerReply> {
  let blob: Blob;
  try {
    blob = await source(request);
  } catch (error) {
    return { id: request.id, kind: "unreachable", message: error instanceof Error ? error.message : String(error) };
  }
  const { bitmap, natural } = await decode(blob, steps);
  try {
    const longer = Math.max(natural.width, natural.height);
    // Steps finer than the decode are left to a decode of their own, which the job queue asks for.
    const finest = Math.max(bitmap.width, bitmap.height);
    const made = new Set<number>();
    let encoding: PreviewEncoding | null = null;
    for (;;) {
      const round = [...steps]
        .filter((step) => step < longer && step <= finest && !made.has(step))
        .sort((a, b) => b - a);
      if (round.length === 0) break;
      if (!encoding) {
        lossy ??= opaqueEncoding(() => surface(1, 1).canvas.convertToBlob({ type: "image/webp" }));
        encoding = (await mayHaveAlpha(blob)) ? ALPHA_ENCODING : await lossy;
      }
      // Drawn largest first, each from the one before; encoded smallest first.
      const drawn: { step: number; canvas: OffscreenCanvas }[] = [];
      let from: CanvasImageSource = bitmap;
      for (const step of round) {
        const size = previewSize(natural, step);
        const { canvas, context } = surface(size.width, size.height);
        context.drawImage(from, 0, 0, size.width, size.height);
        drawn.push({ step, canvas });
        from = canvas;
      }
      for (const { step, canvas } of drawn.reverse()) {
        const preview = await canvas.convertToBlob(encoding);
        made.add(step);
        scope.postMessage({
          id: request.id,
          kind: "made",
          last: false,
          ...natural,
          previews: [{ step, blob: preview }],
        });
      }
    }
    return { id: request.id, kind: "made", last: true, ...natural, previews: [] };
  } finally {
    bitmap.close();
  }
}

scope.onmessage = (event) => {
  const request = event.data;
  if (request.kind === "add") {
    for (const step of request.steps) wanted.get(request.id)?.add(step);
    return;
  }
  const steps = new Set(request.steps);
  wanted.set(request.id, steps);
  make(request, steps)
    .then(
      (reply) => scope.postMessage(reply),
      (error: unknown) =>
        scope.postMessage({
          id: request.id,
          kind: "failed",
          message: error instanceof Error ? error.message : String(error),
        }),
    )
    .finally(() => wanted.delete(request.id));
};
