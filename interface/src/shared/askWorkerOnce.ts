// One question to a worker made for it: the worker is ended as soon as it has answered, so whatever
// it decoded goes with it. Callers pass the worker's constructor call as a function so that the
// bundler still sees `new Worker(new URL(...))` where the worker's module is named.

/** The worker's one reply, or null when no worker could be made or it failed without a reply. */
export function askWorkerOnce<Reply>(makeWorker: () => Worker, message: unknown): Promise<Reply | null> {
  if (typeof Worker === "undefined" || typeof OffscreenCanvas === "undefined") return Promise.resolve(null);
  return new Promise((resolve) => {
    let worker: Worker;
    try {
      worker = makeWorker();
    } catch {
      resolve(null);
      return;
    }
    const finish = (reply: Reply | null) => {
      worker.terminate();
      resolve(reply);
    };
    worker.onmessage = (event: MessageEvent<Reply>) => finish(event.data);
    worker.onerror = () => finish(null);
    worker.onmessageerror = () => finish(null);
    worker.postMessage(message);
  });
}
