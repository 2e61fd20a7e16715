// The script thread's side of the mosaic ground worker: one request at a time counts. A newer request
// supersedes the one before it, whose promise is settled at once as superseded and whose answer,
// should it still come, is thrown away.

import { planTransfers, type GroundPlan, type GroundReply, type GroundRequest } from "./groundProtocol";

/** The part of a worker the client uses. */
export interface GroundWorker {
  onmessage: ((event: MessageEvent<GroundReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(request: GroundRequest, transfer: Transferable[]): void;
  terminate(): void;
}

/** A request a newer one replaced before it was done. */
export class GroundSuperseded extends Error {
  constructor() {
    super("superseded by a newer mosaic ground");
  }
}

/** The worker cannot make grounds here; the script thread has to. */
export class GroundWorkerUnavailable extends Error {}

interface Waiting {
  id: number;
  resolve: (bitmap: ImageBitmap) => void;
  reject: (error: Error) => void;
}

export class GroundWorkerClient {
  private worker: GroundWorker | null = null;
  private nextId = 1;
  private waiting: Waiting | null = null;
  /** Set once the worker turned out unable to make grounds; later requests fail at once. */
  private unavailable: string | null = null;

  constructor(private readonly createWorker: () => GroundWorker) {}

  get available(): boolean {
    return this.unavailable === null;
  }

  /** The filtered ground of the plan; rejects with `GroundSuperseded`, `GroundWorkerUnavailable` or the worker's error. */
  make(plan: GroundPlan): Promise<ImageBitmap> {
    const transfers = planTransfers(plan);
    if (this.unavailable !== null) {
      for (const bitmap of transfers) bitmap.close();
      return Promise.reject(new GroundWorkerUnavailable(this.unavailable));
    }
    this.supersede();
    let worker: GroundWorker;
    try {
      worker = this.ensureWorker();
    } catch (error) {
      for (const bitmap of transfers) bitmap.close();
      return Promise.reject(this.fail(error instanceof Error ? error.message : String(error)));
    }
    const id = this.nextId++;
    return new Promise<ImageBitmap>((resolve, reject) => {
      this.waiting = { id, resolve, reject };
      worker.postMessage({ ...plan, id }, transfers);
    });
  }

  /** Settles the request in flight as superseded; its answer is dropped when it arrives. */
  supersede(): void {
    const waiting = this.waiting;
    this.waiting = null;
    waiting?.reject(new GroundSuperseded());
  }

  dispose(): void {
    this.supersede();
    this.worker?.terminate();
    this.worker = null;
  }

  private ensureWorker(): GroundWorker {
    if (this.worker) return this.worker;
    const worker = this.createWorker();
    worker.onmessage = (event) => this.receive(event.data);
    worker.onerror = (event) => {
      event.preventDefault?.();
      this.waiting?.reject(this.fail(event.message || "the mosaic ground worker failed"));
      this.waiting = null;
    };
    this.worker = worker;
    return worker;
  }

  private fail(message: string): GroundWorkerUnavailable {
    this.unavailable = message;
    this.worker?.terminate();
    this.worker = null;
    return new GroundWorkerUnavailable(message);
  }

  private receive(reply: GroundReply): void {
    const waiting = this.waiting;
    if (!waiting || waiting.id !== reply.id) {
      if (reply.kind === "ground") reply.bitmap.close();
      return;
    }
    this.waiting = null;
    switch (reply.kind) {
      case "ground":
        waiting.resolve(reply.bitmap);
        break;
      case "dropped":
        waiting.reject(new GroundSuperseded());
        break;
      case "failed":
        waiting.reject(new Error(reply.message));
        break;
      case "unsupported":
        waiting.reject(this.fail(reply.message));
        break;
    }
  }
}

/** A client of the real worker, or null where workers cannot draw offscreen. */
export function createGroundWorkerClient(): GroundWorkerClient | null {
  if (
    typeof Worker === "undefined" ||
    typeof OffscreenCanvas === "undefined" ||
    typeof createImageBitmap === "undefined"
  )
    return null;
  return new GroundWorkerClient(
    () =>
      new Worker(new URL("./mosaicGround.worker.ts", import.meta.url), {
        type: "module",
      }) as unknown as GroundWorker,
  );
}
