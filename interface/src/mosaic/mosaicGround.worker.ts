// Makes the mosaic ground away from the script thread: fetches the page's pictures by URL, decodes
// each at the size it is drawn on the page's canvas, draws the plan onto an offscreen canvas,
// filters it whole and hands it back as a bitmap. A request that a newer one supersedes stops at its
// next step and makes nothing. Requests are only ever for the page being shown.

import { applyMosaicFilter } from "./mosaicFilters";
import { drawGroundSteps, type DecodedPicture } from "./groundDrawing";
import type { GroundReply, GroundRequest, GroundStep } from "./groundProtocol";
import { PNG_HEADER_BYTES } from "../shared/pngHeader";
import { pictureDecodeSize, pngHeaderSize, type PixelSize } from "./groundSize";

interface GroundScope {
  onmessage: ((event: MessageEvent<GroundRequest>) => void) | null;
  postMessage: (reply: GroundReply, transfer?: Transferable[]) => void;
}
const scope = self as unknown as GroundScope;

class Superseded extends Error {}
/** What this web view's workers lack to make grounds. */
class Unsupported extends Error {}

let latest = 0;

async function fetchPicture(url: string): Promise<Blob> {
  let response: Response;
  try {
    response = await fetch(url);
  } catch {
    throw new Error(`image could not be read: ${url}`);
  }
  if (!response.ok) throw new Error(`image could not be read: ${url}`);
  return response.blob();
}

async function decodeAt(blob: Blob, size: PixelSize | null, url: string): Promise<ImageBitmap> {
  try {
    return size
      ? await createImageBitmap(blob, { resizeWidth: size.width, resizeHeight: size.height, resizeQuality: "high" })
      : await createImageBitmap(blob);
  } catch {
    throw new Error(`image could not be decoded: ${url}`);
  }
}

async function ownSize(blob: Blob): Promise<PixelSize | null> {
  return pngHeaderSize(new Uint8Array(await blob.slice(0, PNG_HEADER_BYTES).arrayBuffer()));
}

/** What a step's picture is decoded from and at: equal keys decode alike. */
function decodeKey(step: GroundStep, canvas: PixelSize): string | null {
  if (step.kind === "layer") return JSON.stringify([step.url, step.width, step.height, step.scaleX, step.scaleY]);
  const picture = step.kind === "picture" || step.kind === "panel" ? step.picture : null;
  if (!picture) return null;
  const { placement } = picture;
  return JSON.stringify([picture.url, picture.natural, placement ? [placement.scaleX, placement.scaleY] : canvas]);
}

/** The step's picture decoded at the size the ground draws it. */
async function decodeStep(step: GroundStep, canvas: PixelSize): Promise<DecodedPicture | null> {
  if (step.kind === "layer") {
    const blob = await fetchPicture(step.url);
    const drawn = { width: step.width * step.scaleX, height: step.height * step.scaleY };
    const bitmap = await decodeAt(blob, pictureDecodeSize(drawn, await ownSize(blob)), step.url);
    return { bitmap, natural: { width: step.width, height: step.height } };
  }
  const picture = step.kind === "picture" || step.kind === "panel" ? step.picture : null;
  if (!picture) return null;
  const blob = await fetchPicture(picture.url);
  const { placement } = picture;
  if (!placement) return { bitmap: await decodeAt(blob, canvas, picture.url), natural: canvas };
  const natural = picture.natural ?? (await ownSize(blob));
  if (!natural) {
    // Not a PNG and of unknown size: decoded whole, once.
    const bitmap = await decodeAt(blob, null, picture.url);
    return { bitmap, natural: { width: bitmap.width, height: bitmap.height } };
  }
  const drawn = { width: natural.width * placement.scaleX, height: natural.height * placement.scaleY };
  return { bitmap: await decodeAt(blob, pictureDecodeSize(drawn, natural), picture.url), natural };
}

// Decoded pictures are kept for the latest request, so that a change of the filter or of a layer
// does not decode the page's pictures again; a request still decoding shares them with a newer one.
const decoded = new Map<string, Promise<DecodedPicture | null>>();
let latestKeys = new Set<string>();

function decodeShared(step: GroundStep, canvas: PixelSize): Promise<DecodedPicture | null> {
  const key = decodeKey(step, canvas);
  if (key === null) return Promise.resolve(null);
  let pending = decoded.get(key);
  if (!pending) {
    pending = decodeStep(step, canvas);
    decoded.set(key, pending);
    pending.catch(() => decoded.delete(key));
  }
  return pending;
}

/** Lets go of the pictures the latest request does not use. */
function releaseUnused(): void {
  for (const [key, pending] of decoded) {
    if (latestKeys.has(key)) continue;
    decoded.delete(key);
    void pending.then(
      (picture) => picture?.bitmap.close(),
      () => {},
    );
  }
}

async function makeGround(request: GroundRequest): Promise<ImageBitmap> {
  const stillWanted = () => {
    if (request.id !== latest) throw new Superseded();
  };
  const size = { width: request.width, height: request.height };
  const pictures = await Promise.all(request.steps.map((step) => decodeShared(step, size)));
  stillWanted();
  const canvas = new OffscreenCanvas(size.width, size.height);
  const context = canvas.getContext("2d");
  if (!context) throw new Unsupported("no 2d context on offscreen canvases in workers");
  context.imageSmoothingQuality = "high";
  drawGroundSteps(context, request.steps, pictures, size);
  stillWanted();
  const pixels = context.getImageData(0, 0, size.width, size.height);
  const filtered = applyMosaicFilter(pixels, null, request.settings);
  stillWanted();
  context.putImageData(new ImageData(filtered.data as Uint8ClampedArray<ArrayBuffer>, size.width, size.height), 0, 0);
  return canvas.transferToImageBitmap();
}

function closeHandedBitmaps(request: GroundRequest): void {
  for (const step of request.steps) if (step.kind === "bitmap") step.bitmap.close();
}

scope.onmessage = (event) => {
  const request = event.data;
  latest = request.id;
  const size = { width: request.width, height: request.height };
  latestKeys = new Set(request.steps.flatMap((step) => decodeKey(step, size) ?? []));
  if (typeof OffscreenCanvas === "undefined" || typeof createImageBitmap === "undefined") {
    closeHandedBitmaps(request);
    scope.postMessage({ kind: "unsupported", id: request.id, message: "no offscreen canvas in workers" });
    return;
  }
  makeGround(request)
    .then(
      (bitmap) => scope.postMessage({ kind: "ground", id: request.id, bitmap }, [bitmap]),
      (error: unknown) => {
        if (error instanceof Superseded) scope.postMessage({ kind: "dropped", id: request.id });
        else if (error instanceof Unsupported)
          scope.postMessage({ kind: "unsupported", id: request.id, message: error.message });
        else
          scope.postMessage({
            kind: "failed",
            id: request.id,
            message: error instanceof Error ? error.message : String(error),
          });
      },
    )
    .finally(() => {
      closeHandedBitmaps(request);
      releaseUnused();
    });
};
