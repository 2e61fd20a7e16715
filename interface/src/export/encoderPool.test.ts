import { describe, expect, it, vi } from "vitest";
import {
  encoderCount,
  openEncoderPool,
  type EncoderReply,
  type EncoderRequest,
  type EncoderWorker,
} from "./encoderPool";

class FakeWorker implements EncoderWorker {
  onmessage: ((event: MessageEvent<EncoderReply>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  posted: EncoderRequest[] = [];
  terminated = false;
  postMessage(request: EncoderRequest) {
    this.posted.push(request);
  }
  terminate() {
    this.terminated = true;
  }
  reply(data: EncoderReply) {
    this.onmessage?.({ data } as MessageEvent<EncoderReply>);
  }
}

function fakeWorkers() {
  const workers: FakeWorker[] = [];
  const start = () => {
    const worker = new FakeWorker();
    workers.push(worker);
    return worker;
  };
  return { workers, start };
}

const bitmap = () => ({ close: vi.fn() }) as unknown as ImageBitmap;

describe("the pool of page encoders", () => {
  it.each([
    { cores: 8, count: 6 },
    { cores: 4, count: 3 },
    { cores: 1, count: 1 },
    { cores: 0, count: 1 },
  ])("uses $count workers on $cores cores", ({ cores, count }) => {
    expect(encoderCount(cores)).toBe(count);
  });

  it("opens as nothing when no worker can be started or none can encode", async () => {
    await expect(openEncoderPool(3, () => null)).resolves.toBeNull();
    const { workers, start } = fakeWorkers();
    const opening = openEncoderPool(2, start);
    workers[0].reply({ kind: "ready", able: false });
    workers[1].onerror?.({ message: "no module", preventDefault() {} } as ErrorEvent);
    await expect(opening).resolves.toBeNull();
    expect(workers.every((worker) => worker.terminated)).toBe(true);
  });

  it("gives each ready worker one page at a time and answers each page with its own bytes or error", async () => {
    const { workers, start } = fakeWorkers();
    const opening = openEncoderPool(2, start);
    workers[0].reply({ kind: "ready", able: true });
    const pool = (await opening)!;
    const pages = [bitmap(), bitmap(), bitmap()];
    const encoded = pages.map((page, i) => pool.encode(page, i === 2 ? "jpeg" : "png"));
    expect(workers[0].posted.map((request) => request.bitmap)).toEqual([pages[0]]);
    // The second worker takes work once it has said it can.
    workers[1].reply({ kind: "ready", able: true });
    expect(workers[1].posted.map((request) => request.bitmap)).toEqual([pages[1]]);
    workers[1].reply({ kind: "failed", id: workers[1].posted[0].id, message: "canvas export failed" });
    expect(workers[1].posted[1]).toMatchObject({ bitmap: pages[2], type: "image/jpeg", quality: 0.94 });
    workers[0].reply({ kind: "encoded", id: workers[0].posted[0].id, bytes: new Uint8Array([7]).buffer });
    await expect(encoded[0]).resolves.toEqual(new Uint8Array([7]));
    await expect(encoded[1]).rejects.toThrow("canvas export failed");
    expect(workers[0].posted[0]).toMatchObject({ type: "image/png", quality: undefined });

    pool.close();
    await expect(encoded[2]).rejects.toThrow("the page encoders were stopped");
    expect(workers.every((worker) => worker.terminated)).toBe(true);
  });

  it("lets a waiting page go when its signal aborts, and fails every page when the last worker dies", async () => {
    const { workers, start } = fakeWorkers();
    const opening = openEncoderPool(1, start);
    workers[0].reply({ kind: "ready", able: true });
    const pool = (await opening)!;
    const cancel = new AbortController();
    const [first, second] = [bitmap(), bitmap()];
    const running = pool.encode(first, "png");
    const waiting = pool.encode(second, "png", cancel.signal);
    cancel.abort(new Error("image could not be decoded: blob:x"));
    await expect(waiting).rejects.toThrow("image could not be decoded: blob:x");
    expect(second.close).toHaveBeenCalled();
    workers[0].onerror?.({ message: "out of memory", preventDefault() {} } as ErrorEvent);
    await expect(running).rejects.toThrow("out of memory");
    await expect(pool.encode(bitmap(), "png")).rejects.toThrow("the page encoders were stopped");
  });
});
