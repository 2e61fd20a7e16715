// The workers that make previews. Each picture's job goes to a free worker, which fetches the
// picture by its URL; where a worker cannot reach the URL, the page fetches it (off the script
// thread too) and hands the bytes over.

import type { MadePreviews, MakePreviews } from "./previewJobs";

export interface MakerRequest {
  id: number;
  url: string;
  /** The picture's bytes, when the page fetched them. */
  blob?: Blob;
  steps: readonly number[];
}

export type MakerReply =
  ({ id: number; kind: "made" } & MadePreviews) | { id: number; kind: "unreachable" | "failed"; message: string };

/** Whether this web view can make previews off the script thread. */
export function canMakePreviews(): boolean {
  return (
    typeof Worker !== "undefined" && typeof OffscreenCanvas !== "undefined" && typeof createImageBitmap !== "undefined"
  );
}

interface Pending {
  resolve: (made: MadePreviews) => void;
  reject: (error: Error) => void;
  request: MakerRequest;
}

/** A maker over `count` workers, started when first needed; one job per worker at a time. */
export function workerPreviewMaker(count: number): MakePreviews {
  const pending = new Map<number, Pending>();
  const workers: Worker[] = [];
  const busy = new Map<Worker, number>();
  let serial = 0;

  const start = () => {
    const worker = new Worker(new URL("./previewMaker.worker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<MakerReply>) => answer(worker, event.data);
    worker.onerror = () => {
      // A worker that died fails its job; the next job starts a fresh one.
      const id = busy.get(worker);
      workers.splice(workers.indexOf(worker), 1);
      busy.delete(worker);
      worker.terminate();
      if (id !== undefined) settle(id)?.reject(new Error("the preview worker stopped"));
    };
    workers.push(worker);
    return worker;
  };

  const settle = (id: number) => {
    const job = pending.get(id);
    pending.delete(id);
    return job;
  };

  const send = (request: MakerRequest) => {
    const worker = workers.find((candidate) => !busy.has(candidate)) ?? (workers.length < count ? start() : null);
    // The job queue runs at most `count` jobs at once, so a worker is always free here.
    if (!worker) throw new Error("no preview worker is free");
    busy.set(worker, request.id);
    worker.postMessage(request);
  };

  const answer = (worker: Worker, reply: MakerReply) => {
    busy.delete(worker);
    const job = pending.get(reply.id);
    if (!job) return;
    if (reply.kind === "unreachable" && !job.request.blob) {
      fetch(job.request.url)
        .then((response) => {
          if (!response.ok) throw new Error(`the picture could not be read: ${response.status}`);
          return response.blob();
        })
        .then((blob) => {
          job.request = { ...job.request, blob };
          send(job.request);
        })
        .catch((error: unknown) => settle(reply.id)?.reject(error instanceof Error ? error : new Error(String(error))));
      return;
    }
    settle(reply.id);
    if (reply.kind === "made") job.resolve({ width: reply.width, height: reply.height, previews: reply.previews });
    else job.reject(new Error(reply.message));
  };

  return (url, steps) =>
    new Promise<MadePreviews>((resolve, reject) => {
      serial += 1;
      const request: MakerRequest = { id: serial, url, steps };
      pending.set(serial, { resolve, reject, request });
      send(request);
    });
}
