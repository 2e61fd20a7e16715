import { describe, expect, it, vi } from "vitest";
import type { GroundPlan, GroundReply, GroundRequest } from "./groundProtocol";
import { GroundSuperseded, GroundWorkerClient, GroundWorkerUnavailable, type GroundWorker } from "./groundWorkerClient";

class FakeWorker implements GroundWorker {
  onmessage: ((event: MessageEvent<GroundReply>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  readonly posted: { request: GroundRequest; transfer: Transferable[] }[] = [];
  terminated = false;
  postMessage(request: GroundRequest, transfer: Transferable[]): void {
    this.posted.push({ request, transfer });
  }
  terminate(): void {
    this.terminated = true;
  }
  reply(reply: GroundReply): void {
    this.onmessage?.({ data: reply } as MessageEvent<GroundReply>);
  }
  idOf(index: number): number {
    return this.posted[index].request.id;
  }
}

const bitmap = () => ({ width: 4, height: 3, close: vi.fn() }) as unknown as ImageBitmap & { close: () => void };
const plan = (steps: GroundPlan["steps"] = []): GroundPlan => ({
  width: 4,
  height: 3,
  steps,
  settings: { type: "block", blockSize: 12, blurStrength: 25 },
});

function setUp() {
  const workers: FakeWorker[] = [];
  const client = new GroundWorkerClient(() => {
    const worker = new FakeWorker();
    workers.push(worker);
    return worker;
  });
  return { client, workers, worker: () => workers[workers.length - 1] };
}

describe("the mosaic ground worker's client", () => {
  it("hands over the layers' bitmaps and gives back the worker's ground for the latest request", async () => {
    const { client, worker } = setUp();
    const layers = bitmap();
    const made = client.make(plan([{ kind: "bitmap", bitmap: layers }]));
    expect(worker().posted[0].transfer).toEqual([layers]);
    expect(worker().posted[0].request).toMatchObject({ width: 4, height: 3 });
    const ground = bitmap();
    worker().reply({ kind: "ground", id: worker().idOf(0), bitmap: ground });
    await expect(made).resolves.toBe(ground);
  });

  it("drops a request that a newer one supersedes, and closes its ground should it still come", async () => {
    const { client, workers, worker } = setUp();
    const first = client.make(plan());
    const second = client.make(plan());
    await expect(first).rejects.toBeInstanceOf(GroundSuperseded);
    expect(workers).toHaveLength(1);
    const stale = bitmap();
    worker().reply({ kind: "ground", id: worker().idOf(0), bitmap: stale });
    expect(stale.close).toHaveBeenCalled();
    const fresh = bitmap();
    worker().reply({ kind: "ground", id: worker().idOf(1), bitmap: fresh });
    await expect(second).resolves.toBe(fresh);
    expect(fresh.close).not.toHaveBeenCalled();

    // The worker itself may give up on a superseded request.
    const third = client.make(plan());
    worker().reply({ kind: "dropped", id: worker().idOf(2) });
    await expect(third).rejects.toBeInstanceOf(GroundSuperseded);
  });

  it("reports the worker's failure and keeps using it for the next request", async () => {
    const { client, workers, worker } = setUp();
    const made = client.make(plan());
    worker().reply({ kind: "failed", id: worker().idOf(0), message: "image could not be decoded: app://p/1" });
    await expect(made).rejects.toThrow("image could not be decoded: app://p/1");
    expect(client.available).toBe(true);
    void client.make(plan()).catch(() => {});
    expect(workers).toHaveLength(1);
    expect(worker().posted).toHaveLength(2);
  });

  it.each([
    [
      "answers that it cannot draw offscreen",
      (worker: FakeWorker) => worker.reply({ kind: "unsupported", id: worker.idOf(0), message: "no offscreen canvas" }),
    ],
    ["fails to load", (worker: FakeWorker) => worker.onerror?.({ message: "no offscreen canvas" } as ErrorEvent)],
  ])("is unavailable from then on when the worker %s", async (_, breakIt) => {
    const { client, workers, worker } = setUp();
    const made = client.make(plan());
    breakIt(worker());
    await expect(made).rejects.toBeInstanceOf(GroundWorkerUnavailable);
    await expect(made).rejects.toThrow("no offscreen canvas");
    expect(client.available).toBe(false);
    expect(worker().terminated).toBe(true);

    const layers = bitmap();
    await expect(client.make(plan([{ kind: "bitmap", bitmap: layers }]))).rejects.toBeInstanceOf(
      GroundWorkerUnavailable,
    );
    expect(layers.close).toHaveBeenCalled();
    expect(workers).toHaveLength(1);
    expect(worker().posted).toHaveLength(1);
  });
});
