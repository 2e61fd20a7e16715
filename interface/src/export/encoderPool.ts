// A pool of web workers that encode drawn pages to PNG or JPEG in parallel, each with the web
// view's own encoder. A page is handed over as an ImageBitmap, transferred, so its pixels are not
// copied on the script thread. Opening the pool answers null where workers cannot encode (no
// workers, or no offscreen canvas in them): the caller then encodes on the script thread.

import type { ExportFormat } from "../rendering";

export type EncoderRequest = { id: number; bitmap: ImageBitmap; type: string; quality?: number };
export type EncoderReply =
  | { kind: "ready"; able: boolean }
  | { kind: "encoded"; id: number; bytes: ArrayBuffer }
  | { kind: "failed"; id: number; message: string };

/** The part of a worker the pool uses, so tests can stand in for one. */
export interface EncoderWorker {
  onmessage: ((event: MessageEvent<EncoderReply>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(request: EncoderRequest, transfer: Transferable[]): void;
  terminate(): void;
}

export interface EncoderPool {
  /** Encodes the page, taking the bitmap over; rejects with the encoder's error or the signal's reason. */
  encode(bitmap: ImageBitmap, format: ExportFormat, signal?: AbortSignal): Promise<Uint8Array>;
  /** Stops every worker; whatever is still waiting fails. */
  close(): void;
}

const JPEG_QUALITY = 0.94;
const EXPORT_FAILED = "canvas export failed";
// A worker that has not said within this time whether it can encode is taken as unable.
const READY_TIMEOUT_MS = 10_000;

/** One worker fewer than the cores, so the script thread keeps one to draw; at most six, at least one. */
export function encoderCount(cores = typeof navigator === "undefined" ? 1 : navigator.hardwareConcurrency): number {
  return Math.max(1, Math.min((cores || 1) - 1, 6));
}

function startWorker(): EncoderWorker | null {
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined") return null;
  try {
    return new Worker(new URL("./pageEncoder.worker.ts", import.meta.url), { type: "module" });
  } catch {
    return null;
  }
}

interface Job {
  id: number;
  bitmap: ImageBitmap;
  type: string;
  quality?: number;
  resolve: (bytes: Uint8Array) => void;
  reject: (error: unknown) => void;
}

interface Slot {
  worker: EncoderWorker;
  job: Job | null;
}

/** Starts `size` workers and resolves once one can encode, or with null when none can. */
export function openEncoderPool(
  size: number,
  start: () => EncoderWorker | null = startWorker,
): Promise<EncoderPool | null> {
  const queue: Job[] = [];
  const ready: Slot[] = [];
  const all: EncoderWorker[] = [];
  let nextId = 1;
  let closed = false;

  const dispatch = () => {
    for (const slot of ready) {
      if (slot.job || queue.length === 0) continue;
      const job = queue.shift()!;
      slot.job = job;
      slot.worker.postMessage({ id: job.id, bitmap: job.bitmap, type: job.type, quality: job.quality }, [job.bitmap]);
    }
  };

  const finishSlot = (slot: Slot, id: number, outcome: (job: Job) => void) => {
    const job = slot.job;
    if (job?.id !== id) return;
    slot.job = null;
    outcome(job);
    dispatch();
  };

  const loseSlot = (slot: Slot, message: string) => {
    const index = ready.indexOf(slot);
    if (index >= 0) ready.splice(index, 1);
    slot.worker.terminate();
    slot.job?.reject(new Error(message));
    slot.job = null;
    if (ready.length === 0) {
      for (const job of queue.splice(0)) job.reject(new Error(message));
    }
  };

  const close = () => {
    closed = true;
    for (const worker of all) worker.terminate();
    const stopped = new Error("the page encoders were stopped");
    for (const slot of ready.splice(0)) slot.job?.reject(stopped);
    for (const job of queue.splice(0)) {
      job.bitmap.close();
      job.reject(stopped);
    }
  };

  const pool: EncoderPool = {
    encode(bitmap, format, signal) {
      return new Promise<Uint8Array>((resolve, reject) => {
        if (closed || ready.length === 0) {
          bitmap.close();
          reject(new Error("the page encoders were stopped"));
          return;
        }
        if (signal?.aborted) {
          bitmap.close();
          reject(signal.reason);
          return;
        }
        const job: Job = {
          id: nextId++,
          bitmap,
          type: `image/${format}`,
          quality: format === "jpeg" ? JPEG_QUALITY : undefined,
          resolve,
          reject,
        };
        signal?.addEventListener("abort", () => {
          const waiting = queue.indexOf(job);
          if (waiting >= 0) {
            queue.splice(waiting, 1);
            bitmap.close();
          }
          reject(signal.reason);
        });
        queue.push(job);
        dispatch();
      });
    },
    close,
  };

  return new Promise((resolve) => {
    let answered = 0;
    let opened = false;
    const settleOne = () => {
      answered += 1;
      if (!opened && answered === all.length) {
        clearTimeout(timer);
        close();
        resolve(null);
      }
    };
    const timer = setTimeout(() => {
      if (!opened) {
        close();
        resolve(null);
      }
    }, READY_TIMEOUT_MS);
    for (let i = 0; i < Math.max(1, size); i++) {
      const worker = start();
      if (!worker) break;
      all.push(worker);
      const slot: Slot = { worker, job: null };
      let greeted = false;
      worker.onmessage = ({ data: reply }) => {
        if (reply.kind === "ready") {
          if (greeted || closed) return;
          greeted = true;
          if (reply.able) {
            ready.push(slot);
            if (!opened) {
              opened = true;
              clearTimeout(timer);
              resolve(pool);
            }
            dispatch();
          } else {
            worker.terminate();
          }
          settleOne();
        } else if (reply.kind === "encoded") {
          finishSlot(slot, reply.id, (job) => job.resolve(new Uint8Array(reply.bytes)));
        } else {
          finishSlot(slot, reply.id, (job) => job.reject(new Error(reply.message || EXPORT_FAILED)));
        }
      };
      worker.onerror = (event) => {
        event.preventDefault?.();
        if (!greeted) {
          greeted = true;
          worker.terminate();
          settleOne();
          return;
        }
        loseSlot(slot, event.message || EXPORT_FAILED);
      };
    }
    if (all.length === 0) {
      clearTimeout(timer);
      resolve(null);
    }
  });
}
