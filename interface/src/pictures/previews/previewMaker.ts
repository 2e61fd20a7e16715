// The workers that make previews. Each picture's job goes to a free worker, which fetches the
// picture by its URL; where a worker cannot reach the URL, the page fetches it (off the script
// thread too) and hands the bytes over. Steps asked for while the worker decodes are sent after it.

import { PreviewCancelled, type MadePreviews, type MakePreviews, type PreviewRun } from "./previewJobs";

export type MakerRequest =
  | {
      kind: "make";
      id: number;
      url: string;
      /** The picture's bytes, when the page fetched them. */
      blob?: Blob;
      steps: readonly number[];
    }
  /** More steps of a picture being made; ignored once its job is done. */
  | { kind: "add"; id: number; steps: readonly number[] };

export type MakerReply =
  | ({ id: number; kind: "made"; last: boolean } & MadePreviews)
  | { id: number; kind: "unreachable" | "failed"; message: string };

/** Whether this web view can make previews off the script thread. */
export function canMakePreviews(): boolean {
  return (
    typeof Worker !== "undefined" && typeof OffscreenCanvas !== "undefined" && typeof createImageBitmap !== "undefined"
  );
}

interface Pending {
  resolve: () => void;
  reject: (error: Error) => void;
  deliver: (made: MadePreviews) => void;
  request: Extract<MakerRequest, { kind: "make" }>;
  worker?: Worker;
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
      stop(worker);
      if (id !== undefined) settle(id)?.reject(new Error("the preview worker stopped"));
    };
    workers.push(worker);
    return worker;
  };

  // A worker is stopped mid-decode by ending it: a fresh one takes the next job.
  const stop = (worker: Worker) => {
    const at = workers.indexOf(worker);
    if (at >= 0) workers.splice(at, 1);
    busy.delete(worker);
    worker.terminate();
  };

  const settle = (id: number) => {
    const job = pending.get(id);
    pending.delete(id);
    return job;
  };

  const send = (job: Pending) => {
    const worker = workers.find((candidate) => !busy.has(candidate)) ?? (workers.length < count ? start() : null);
    // The job queue runs at most `count` jobs at once, so a worker is always free here.
    if (!worker) throw new Error("no preview worker is free");
    busy.set(worker, job.request.id);
    job.worker = worker;
    worker.postMessage(job.request);
  };

  const answer = (worker: Worker, reply: MakerReply) => {
    const job = pending.get(reply.id);
    if (reply.kind !== "made" || reply.last) busy.delete(worker);
    if (!job) return;
    if (reply.kind === "unreachable" && !job.request.blob) {
      job.worker = undefined;
      fetch(job.request.url)
        .then((response) => {
          if (!response.ok) throw new Error(`the picture could not be read: ${response.status}`);
          return response.blob();
        })
        .then((blob) => {
          job.request = { ...job.request, blob };
          if (pending.has(reply.id)) send(job);
        })
        .catch((error: unknown) => settle(reply.id)?.reject(error instanceof Error ? error : new Error(String(error))));
      return;
    }
    if (reply.kind !== "made") {
      settle(reply.id);
      job.reject(new Error(reply.message));
      return;
    }
    job.deliver({ width: reply.width, height: reply.height, previews: reply.previews });
    if (reply.last) {
      settle(reply.id);
      job.resolve();
    }
  };

  return (url, steps, deliver): PreviewRun => {
    serial += 1;
    const id = serial;
    let job!: Pending;
    const done = new Promise<void>((resolve, reject) => {
      job = { resolve, reject, deliver, request: { kind: "make", id, url, steps: [...steps] } };
    });
    pending.set(id, job);
    send(job);
    return {
      done,
      add: (more) => {
        if (!pending.has(id)) return;
        // Kept with the request too, for when it has to be sent again with the page's bytes.
        job.request = { ...job.request, steps: [...job.request.steps, ...more] };
        job.worker?.postMessage({ kind: "add", id, steps: more } satisfies MakerRequest);
      },
      cancel: () => {
        if (!pending.has(id)) return;
        settle(id);
        if (job.worker && busy.get(job.worker) === id) stop(job.worker);
        job.reject(new PreviewCancelled());
      },
    };
  };
}
