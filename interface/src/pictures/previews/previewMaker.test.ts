import { afterEach, expect, test, vi } from "vitest";
import type { MadePreviews } from "./previewJobs";
import { workerPreviewMaker, type MakerReply, type MakerRequest } from "./previewMaker";

/** Workers that record what they are sent and answer when told. */
class FakeWorker {
  static started: FakeWorker[] = [];
  readonly received: MakerRequest[] = [];
  onmessage: ((event: MessageEvent<MakerReply>) => void) | null = null;
  onerror: (() => void) | null = null;
  constructor() {
    FakeWorker.started.push(this);
  }
  postMessage(request: MakerRequest) {
    this.received.push(request);
  }
  reply(reply: MakerReply) {
    this.onmessage?.({ data: reply } as MessageEvent<MakerReply>);
  }
  terminate() {}
}

afterEach(() => {
  vi.unstubAllGlobals();
  FakeWorker.started = [];
});

const made = (id: number, last: boolean, steps: number[]): MakerReply => ({
  id,
  kind: "made",
  last,
  width: 6000,
  height: 8000,
  previews: steps.map((step) => ({ step, blob: new Blob() })),
});

test("a job's previews arrive one by one, its worker stays its own until the last, and added steps follow it", async () => {
  vi.stubGlobal("Worker", FakeWorker);
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => ({ ok: true, blob: async () => new Blob(["bytes"]) })),
  );
  const make = workerPreviewMaker(2);
  const delivered: number[][] = [];
  const deliver = (previews: MadePreviews) => delivered.push(previews.previews.map((preview) => preview.step));

  const first = make("app://localhost/pictures/1", [512], deliver);
  const [worker] = FakeWorker.started;
  first.add([2048]);
  worker.reply(made(1, false, [512]));
  // The worker is still busy with the first picture: the second gets a worker of its own.
  const second = make("blob:second", [256], () => undefined);
  expect(FakeWorker.started).toHaveLength(2);
  worker.reply(made(1, false, [2048]));
  worker.reply(made(1, true, []));
  await first.done;
  expect(delivered).toEqual([[512], [2048], []]);
  expect(worker.received).toEqual([
    { kind: "make", id: 1, url: "app://localhost/pictures/1", steps: [512] },
    { kind: "add", id: 1, steps: [2048] },
  ]);

  // A worker that cannot reach the picture gets its bytes from the page, with the steps added meanwhile.
  const other = FakeWorker.started[1];
  second.add([1024]);
  other.reply({ id: 2, kind: "unreachable", message: "blocked" });
  const resends = () =>
    FakeWorker.started
      .flatMap((w) => w.received)
      .filter(
        (request): request is Extract<MakerRequest, { kind: "make" }> => request.kind === "make" && request.id === 2,
      );
  await vi.waitFor(() => expect(resends()).toHaveLength(2));
  const resent = resends().find((request) => request.blob !== undefined)!;
  expect(resent.steps).toEqual([256, 1024]);
  expect(resent.blob).toBeInstanceOf(Blob);
});
