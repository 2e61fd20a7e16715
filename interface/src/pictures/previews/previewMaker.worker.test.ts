// @vitest-environment node
import { afterAll, beforeAll, expect, test, vi } from "vitest";
import type { MakerReply, MakerRequest } from "./previewMaker";

// The worker's globals, as a worker has them: fetch, bitmap decoding and an offscreen canvas that
// encodes to a blob naming its size.
const replies: MakerReply[] = [];
const scope = {
  onmessage: null as ((event: MessageEvent<MakerRequest>) => void) | null,
  postMessage: (reply: MakerReply) => replies.push(reply),
};
let releaseDecode: () => void = () => undefined;
// Decodes a 6000 × 8000 picture, at the size asked for when one is.
const decodeStub = vi.fn(async (_blob: Blob, options?: ImageBitmapOptions) => {
  await new Promise<void>((resolve) => (releaseDecode = resolve));
  return { width: options?.resizeWidth ?? 6000, height: options?.resizeHeight ?? 8000, close: vi.fn() };
});

class FakeOffscreenCanvas {
  constructor(
    readonly width: number,
    readonly height: number,
  ) {}
  getContext() {
    return { imageSmoothingQuality: "low", drawImage() {} };
  }
  async convertToBlob(options?: { type?: string }) {
    return new Blob([`${this.width}x${this.height}`], { type: options?.type ?? "image/png" });
  }
}

// An opaque JPEG: encoded lossy, and no header chunks to read.
const jpeg = new Blob([new Uint8Array([0xff, 0xd8, 0xff, 0xe0, ...new Array(40).fill(0)])]);
// A 6000 × 8000 RGB PNG's signature and header, up to its first chunk after the header: the data.
const pngHead = new Uint8Array(41);
pngHead.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
new DataView(pngHead.buffer).setUint32(16, 6000);
new DataView(pngHead.buffer).setUint32(20, 8000);
pngHead.set([8, 2, 0, 0, 0], 24);
pngHead.set([0x49, 0x44, 0x41, 0x54], 37);
const png = new Blob([pngHead]);
let served = jpeg;

beforeAll(async () => {
  vi.stubGlobal("self", scope);
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => ({ ok: true, blob: async () => served })),
  );
  vi.stubGlobal("createImageBitmap", decodeStub);
  vi.stubGlobal("OffscreenCanvas", FakeOffscreenCanvas);
  await import("./previewMaker.worker");
});
afterAll(() => vi.unstubAllGlobals());

const send = (request: MakerRequest) => scope.onmessage?.({ data: request } as MessageEvent<MakerRequest>);
const until = async (test: () => boolean) => {
  while (!test()) await new Promise((resolve) => setTimeout(resolve, 0));
};
const madeSteps = () =>
  replies.flatMap((reply) => (reply.kind === "made" ? reply.previews.map((preview) => preview.step) : []));

test("one decode yields every step asked for, the smallest handed over first, even steps asked for meanwhile", async () => {
  send({ kind: "make", id: 1, url: "app://localhost/pictures/1", steps: [1024, 256] });
  await until(() => decodeStub.mock.calls.length === 1);
  // The mosaic ground's finer step arrives while the picture is being decoded.
  send({ kind: "add", id: 1, steps: [2048] });
  releaseDecode();
  await until(() => replies.some((reply) => reply.kind === "made" && reply.last));

  expect(decodeStub).toHaveBeenCalledTimes(1);
  expect(madeSteps()).toEqual([256, 1024, 2048]);
  const sizes = await Promise.all(
    replies.flatMap((reply) => (reply.kind === "made" ? reply.previews.map((preview) => preview.blob.text()) : [])),
  );
  expect(sizes).toEqual(["192x256", "768x1024", "1536x2048"]);
  expect(replies.map((reply) => reply.kind === "made" && reply.last)).toEqual([false, false, false, true]);
  expect(replies.every((reply) => reply.kind === "made" && reply.width === 6000 && reply.height === 8000)).toBe(true);
});

test("steps sent for a job that is done are ignored, and a step at the original's size is not made", async () => {
  replies.length = 0;
  send({ kind: "add", id: 1, steps: [512] });
  send({ kind: "make", id: 2, url: "app://localhost/pictures/2", steps: [8192, 128] });
  await until(() => decodeStub.mock.calls.length === 2);
  releaseDecode();
  await until(() => replies.some((reply) => reply.kind === "made" && reply.last));
  expect(madeSteps()).toEqual([128]);
  expect(replies.every((reply) => reply.id === 2)).toBe(true);
});

test("a PNG is decoded at the size of its largest preview, at least 2048 on its longer side; finer steps are left to another decode", async () => {
  replies.length = 0;
  served = png;
  send({ kind: "make", id: 3, url: "app://localhost/pictures/3", steps: [512] });
  await until(() => decodeStub.mock.calls.length === 3);
  // A zoom asks for a step finer than the decode while it runs.
  send({ kind: "add", id: 3, steps: [4096, 1024] });
  releaseDecode();
  await until(() => replies.some((reply) => reply.kind === "made" && reply.last));
  served = jpeg;

  expect(decodeStub.mock.calls[2][1]).toMatchObject({ resizeWidth: 1536, resizeHeight: 2048 });
  expect(madeSteps()).toEqual([512, 1024]);
  // The original's size, not the decode's, so that the queue asks for the finer step again.
  expect(replies.every((reply) => reply.kind === "made" && reply.width === 6000 && reply.height === 8000)).toBe(true);
});
