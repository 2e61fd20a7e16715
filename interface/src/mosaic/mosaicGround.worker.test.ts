// @vitest-environment node
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { GroundReply, GroundRequest, GroundStep } from "./groundProtocol";

// The worker's globals, as a worker has them: fetch, bitmap decoding and an offscreen 2D canvas.
const replies: GroundReply[] = [];
const scope = {
  onmessage: null as ((event: MessageEvent<GroundRequest>) => void) | null,
  postMessage: (reply: GroundReply) => replies.push(reply),
};

interface FakeBitmap {
  width: number;
  height: number;
  close: ReturnType<typeof vi.fn>;
}
const fakeBitmap = (width: number, height: number): FakeBitmap => ({ width, height, close: vi.fn() });

const pictures = new Map<string, Blob>();
let heldFetch: Promise<void> | null = null;
const fetchStub = vi.fn(async (url: string) => {
  if (heldFetch) await heldFetch;
  const blob = pictures.get(url);
  return { ok: blob !== undefined, blob: async () => blob! };
});
const decodeStub = vi.fn(async (blob: Blob, options?: { resizeWidth?: number; resizeHeight?: number }) => {
  void blob;
  return fakeBitmap(options?.resizeWidth ?? 7, options?.resizeHeight ?? 7);
});
const drawn: unknown[][] = [];

class FakeOffscreenCanvas {
  static withContext = true;
  constructor(
    readonly width: number,
    readonly height: number,
  ) {}
  getContext() {
    if (!FakeOffscreenCanvas.withContext) return null;
    const { width, height } = this;
    const record =
      (name: string) =>
      (...args: unknown[]) =>
        drawn.push([name, ...args]);
    return {
      imageSmoothingQuality: "low",
      fillStyle: "",
      drawImage: record("drawImage"),
      fillRect: record("fillRect"),
      save() {},
      restore() {},
      beginPath() {},
      moveTo() {},
      lineTo() {},
      closePath() {},
      fill() {},
      clip() {},
      translate() {},
      rotate() {},
      scale() {},
      getImageData: () => ({ width, height, data: new Uint8ClampedArray(width * height * 4).fill(200) }),
      putImageData: record("putImageData"),
    };
  }
  transferToImageBitmap() {
    return fakeBitmap(this.width, this.height);
  }
}

/** A PNG's signature and header: enough for the worker to read the picture's size. */
function pngHead(width: number, height: number): Blob {
  const bytes = new Uint8Array(24);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  const view = new DataView(bytes.buffer);
  view.setUint32(16, width);
  view.setUint32(20, height);
  return new Blob([bytes], { type: "image/png" });
}

let nextId = 1;
function send(steps: GroundStep[], size = { width: 1000, height: 1400 }): number {
  const id = nextId++;
  scope.onmessage!({
    data: { id, ...size, steps, settings: { type: "block", blockSize: 10, blurStrength: 25 } },
  } as MessageEvent<GroundRequest>);
  return id;
}
async function replyTo(id: number): Promise<GroundReply> {
  await vi.waitFor(() => expect(replies.some((reply) => reply.id === id)).toBe(true));
  return replies.find((reply) => reply.id === id)!;
}

const panel = (url: string, scale: number): GroundStep => ({
  kind: "panel",
  points: [
    [0, 0],
    [1000, 0],
    [1000, 1400],
    [0, 1400],
  ],
  fill: "#dcdddd",
  picture: {
    url,
    natural: { width: 6000, height: 8000 },
    placement: { offsetX: 0, offsetY: 0, scaleX: scale, scaleY: scale, rotation: 0 },
  },
});

beforeAll(async () => {
  vi.stubGlobal("self", scope);
  vi.stubGlobal("fetch", fetchStub);
  vi.stubGlobal("createImageBitmap", decodeStub);
  vi.stubGlobal("OffscreenCanvas", FakeOffscreenCanvas);
  vi.stubGlobal(
    "ImageData",
    class {
      constructor(
        readonly data: Uint8ClampedArray,
        readonly width: number,
        readonly height: number,
      ) {}
    },
  );
  await import("./mosaicGround.worker");
});
afterAll(() => vi.unstubAllGlobals());
beforeEach(() => {
  replies.length = 0;
  drawn.length = 0;
  decodeStub.mockClear();
  pictures.clear();
  heldFetch = null;
});

describe("the mosaic ground worker", () => {
  it("decodes each picture at the size the ground draws it and answers with the filtered ground", async () => {
    pictures.set("app://pictures/1", new Blob(["p"]));
    pictures.set("app://pictures/2", pngHead(3000, 2000));
    const layers = fakeBitmap(1000, 1400);
    const id = send([
      { kind: "picture", picture: { url: "app://pictures/2", natural: null, placement: null } },
      panel("app://pictures/1", 1 / 6),
      {
        kind: "layer",
        url: "app://pictures/2",
        alpha: 1,
        x: 10,
        y: 10,
        rotation: 0,
        scaleX: 2,
        scaleY: 2,
        width: 2000,
        height: 1000,
      },
      { kind: "bitmap", bitmap: layers as unknown as ImageBitmap },
    ]);
    const reply = await replyTo(id);
    expect(reply).toMatchObject({ kind: "ground", bitmap: { width: 1000, height: 1400 } });
    const sizes = decodeStub.mock.calls.map(([, options]) => [options?.resizeWidth, options?.resizeHeight]);
    // The background stretched over the canvas; the panel picture at a sixth; the layer no larger
    // than its picture.
    expect(sizes).toEqual([
      [1000, 1400],
      [1000, 1334],
      [3000, 2000],
    ]);
    expect(drawn.filter(([name]) => name === "putImageData")).toHaveLength(1);
    expect(layers.close).toHaveBeenCalled();
  });

  it("keeps the latest request's pictures, so that another filter does not decode them again", async () => {
    pictures.set("app://pictures/1", new Blob(["p"]));
    pictures.set("app://pictures/2", new Blob(["q"]));
    expect(await replyTo(send([panel("app://pictures/1", 0.2)]))).toMatchObject({ kind: "ground" });
    expect(await replyTo(send([panel("app://pictures/1", 0.2)]))).toMatchObject({ kind: "ground" });
    expect(decodeStub).toHaveBeenCalledTimes(1);
    const first = (await decodeStub.mock.results[0].value) as FakeBitmap;
    expect(first.close).not.toHaveBeenCalled();

    // Placed at another size, or another picture: decoded anew, and the one no longer shown let go.
    expect(await replyTo(send([panel("app://pictures/1", 0.25)]))).toMatchObject({ kind: "ground" });
    expect(await replyTo(send([panel("app://pictures/2", 0.25)]))).toMatchObject({ kind: "ground" });
    expect(decodeStub).toHaveBeenCalledTimes(3);
    const results = await Promise.all(decodeStub.mock.results.map((result) => result.value as Promise<FakeBitmap>));
    expect(results.map((bitmap) => bitmap.close.mock.calls.length > 0)).toEqual([true, true, false]);
  });

  it("makes nothing of a request that a newer one superseded", async () => {
    pictures.set("app://pictures/1", new Blob(["p"]));
    let release = () => {};
    heldFetch = new Promise((resolve) => (release = resolve));
    const first = send([panel("app://pictures/1", 0.2)]);
    const second = send([panel("app://pictures/1", 0.2)]);
    release();
    expect(await replyTo(first)).toEqual({ kind: "dropped", id: first });
    expect(await replyTo(second)).toMatchObject({ kind: "ground", id: second });
    expect(drawn.filter(([name]) => name === "putImageData")).toHaveLength(1);
  });

  it.each([
    ["cannot be read", () => {}, "image could not be read: app://pictures/9"],
    [
      "cannot be decoded",
      () => {
        pictures.set("app://pictures/9", new Blob(["not a picture"]));
        decodeStub.mockRejectedValueOnce(new Error("decoding failed"));
      },
      "image could not be decoded: app://pictures/9",
    ],
  ])("reports a picture that %s, naming it", async (_, arrange, message) => {
    arrange();
    const id = send([panel("app://pictures/9", 0.2)]);
    expect(await replyTo(id)).toEqual({ kind: "failed", id, message });
  });

  it("says so when its offscreen canvases cannot draw in 2D", async () => {
    FakeOffscreenCanvas.withContext = false;
    try {
      const id = send([{ kind: "fill", color: "#fff" }]);
      expect(await replyTo(id)).toMatchObject({ kind: "unsupported", id });
    } finally {
      FakeOffscreenCanvas.withContext = true;
    }
  });
});
