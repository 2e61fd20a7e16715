import { expect, test } from "vitest";
import { PreviewCancelled, PreviewJobs, type MadePreviews, type MakePreviews } from "./previewJobs";

/**
 * A maker that records each decode, the steps added to it while it runs, and finishes it when told:
 * `finish` makes the steps it holds by then, `finishBefore` ends it without those added last.
 */
function recordingMaker() {
  const calls: { url: string; steps: number[]; added: number[]; finish: () => void; finishBefore: () => void }[] = [];
  const make: MakePreviews = (url, steps, deliver) => {
    let end!: () => void;
    const done = new Promise<void>((resolve) => (end = resolve));
    const call = {
      url,
      steps: [...steps],
      added: [] as number[],
      finish: () => {
        deliver({ width: 8000, height: 6000, previews: call.steps.map((step) => ({ step, blob: new Blob() })) });
        end();
      },
      finishBefore: () => {
        deliver({ width: 8000, height: 6000, previews: steps.map((step) => ({ step, blob: new Blob() })) });
        end();
      },
    };
    calls.push(call);
    return {
      done,
      add: (more) => {
        call.added.push(...more);
        call.steps.push(...more);
      },
    };
  };
  return { calls, make };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function recordedJobs(concurrency = 1) {
  const { calls, make } = recordingMaker();
  const made: [string, number[]][] = [];
  const jobs = new PreviewJobs(make, concurrency, {
    made: (picture, previews: MadePreviews) => made.push([picture, previews.previews.map((preview) => preview.step)]),
    failed: () => undefined,
  });
  return { calls, made, jobs };
}

test("the sizes asked for one picture together are made from one decode", async () => {
  const { calls, made, jobs } = recordedJobs();
  jobs.want("a", "app://pictures/a", 256, "stage");
  jobs.want("a", "app://pictures/a", 1024, "thumbnail");
  jobs.want("a", "app://pictures/a", 256, "stage");
  await settle();
  expect(calls.map(({ url, steps }) => [url, steps])).toEqual([["app://pictures/a", [1024, 256]]]);
  expect(jobs.pending("a", 1024)).toBe(true);

  // While the one worker is busy, b's sizes wait and join in one job too.
  jobs.want("b", "app://pictures/b", 128, "thumbnail");
  jobs.want("b", "app://pictures/b", 2048, "stage");
  calls[0].finish();
  await settle();
  expect(calls.map(({ steps }) => steps)).toEqual([
    [1024, 256],
    [2048, 128],
  ]);
  expect(made).toEqual([["a", [1024, 256]]]);
});

test("a size asked for while the picture is decoded joins that decode, or follows it when too late", async () => {
  const { calls, made, jobs } = recordedJobs(2);
  jobs.want("a", "u-a", 512, "nearby");
  jobs.want("b", "u-b", 512, "nearby");
  await settle();
  // The ground asks for a finer step of both while their stage previews are being made.
  jobs.want("a", "u-a", 2048, "stage");
  jobs.want("b", "u-b", 2048, "stage");
  await settle();
  expect(calls.map(({ url, added }) => [url, added])).toEqual([
    ["u-a", [2048]],
    ["u-b", [2048]],
  ]);
  expect(jobs.pending("a", 2048)).toBe(true);

  calls[0].finish();
  // b's decode ended before it took the added step: that step gets a job of its own.
  calls[1].finishBefore();
  await settle();
  expect(made).toEqual([
    ["a", [512, 2048]],
    ["b", [512]],
  ]);
  expect(calls.map(({ url, steps }) => [url, steps])).toEqual([
    ["u-a", [512, 2048]],
    ["u-b", [512, 2048]],
    ["u-b", [2048]],
  ]);
});

test("stage pictures are made before thumbnails asked for earlier", async () => {
  const { calls, jobs } = recordedJobs();
  jobs.want("busy", "u0", 128, "stage");
  await settle();
  jobs.want("thumb-1", "u1", 128, "thumbnail");
  jobs.want("thumb-2", "u2", 128, "thumbnail");
  jobs.want("stage", "u3", 512, "stage");
  for (let index = 0; index < 3; index++) {
    calls[index].finish();
    await settle();
  }
  expect(calls.map(({ url }) => url)).toEqual(["u0", "u3", "u1", "u2"]);
});

test("a failed decode is reported and the next job runs", async () => {
  const failures: string[] = [];
  let calls = 0;
  const jobs = new PreviewJobs(
    (url, _steps, deliver) => {
      calls += 1;
      const done =
        url === "bad"
          ? Promise.reject(new Error("cannot decode"))
          : Promise.resolve(deliver({ width: 10, height: 10, previews: [] }));
      return { done, add: () => undefined };
    },
    1,
    { made: () => undefined, failed: (picture) => failures.push(picture) },
  );
  jobs.want("bad", "bad", 128, "stage");
  jobs.want("good", "good", 128, "stage");
  await settle();
  await settle();
  expect(failures).toEqual(["bad"]);
  expect(calls).toBe(2);
});

/** A maker whose decodes run until finished or cancelled; cancelling one records it. */
function cancellableJobs(concurrency: number, hasRoom?: () => boolean, shown?: (picture: string) => boolean) {
  const started: string[] = [];
  const asked: number[][] = [];
  const cancelled: string[] = [];
  const finishers = new Map<string, () => void>();
  const deliverers = new Map<string, (made: MadePreviews) => void>();
  const jobs = new PreviewJobs(
    (url, steps, deliver) => {
      started.push(url);
      asked.push([...steps]);
      deliverers.set(url, deliver);
      let end!: () => void;
      let fail!: (error: unknown) => void;
      const done = new Promise<void>((resolve, reject) => {
        end = resolve;
        fail = reject;
      });
      finishers.set(url, () => {
        deliver({ width: 8000, height: 6000, previews: steps.map((step) => ({ step, blob: new Blob() })) });
        end();
      });
      return {
        done,
        add: () => undefined,
        cancel: () => {
          cancelled.push(url);
          fail(new PreviewCancelled());
        },
      };
    },
    concurrency,
    { made: () => undefined, failed: (picture) => started.push(`failed ${picture}`) },
    { hasRoom, shown },
  );
  return {
    jobs,
    started,
    asked,
    cancelled,
    finish: (url: string) => finishers.get(url)?.(),
    /** Hands over one step of a decode still running. */
    deliverStep: (url: string, step: number) =>
      deliverers.get(url)?.({ width: 8000, height: 6000, previews: [{ step, blob: new Blob() }] }),
  };
}

test("work made ahead takes half the workers, and gives a worker up to what the user asks for", async () => {
  const { jobs, started, cancelled, finish } = cancellableJobs(4);
  for (const name of ["a1", "a2", "a3"]) jobs.want(name, name, 512, "ahead");
  await settle();
  expect(started).toEqual(["a1", "a2"]);

  for (const name of ["s1", "s2", "s3"]) jobs.want(name, name, 512, "stage");
  await settle();
  // Two workers were free; the third picture the user waits for stops a decode made ahead.
  expect(started).toEqual(["a1", "a2", "s1", "s2", "s3"]);
  expect(cancelled).toEqual(["a1"]);

  // The stopped one is made again, before the one that waited, once workers are free; not as a failure.
  finish("s1");
  finish("s2");
  await settle();
  expect(started).toEqual(["a1", "a2", "s1", "s2", "s3", "a3"]);
  finish("a2");
  await settle();
  expect(started).toEqual(["a1", "a2", "s1", "s2", "s3", "a3", "a1"]);
});

test("a picture made ahead that the user then asks for is no longer given up", async () => {
  const { jobs, started, cancelled } = cancellableJobs(2);
  jobs.want("shown", "shown", 512, "ahead");
  await settle();
  jobs.want("shown", "shown", 1024, "stage");
  jobs.want("other", "other", 512, "stage");
  jobs.want("third", "third", 512, "stage");
  await settle();
  expect(started).toEqual(["shown", "other"]);
  expect(cancelled).toEqual([]);
});

test("work made ahead waits while there is no room for it, and is withdrawn when asked", async () => {
  let room = false;
  const { jobs, started } = cancellableJobs(4, () => room);
  jobs.want("a1", "a1", 512, "ahead");
  jobs.want("n1", "n1", 512, "nearby");
  await settle();
  expect(started).toEqual(["n1"]);

  room = true;
  jobs.want("a2", "a2", 512, "ahead");
  await settle();
  expect(started).toEqual(["n1", "a1", "a2"]);

  jobs.want("a3", "a3", 512, "ahead");
  jobs.withdrawAhead();
  jobs.want("a4", "a4", 512, "ahead");
  jobs.want("n2", "n2", 512, "nearby");
  await settle();
  expect(started).toEqual(["n1", "a1", "a2", "n2"]);
  // a4 waits for a worker that work made ahead may take; a3 was withdrawn.
  expect(jobs.pending("a3", 512)).toBe(false);
  expect(jobs.pending("a4", 512)).toBe(true);
});

test("the decodes of a page the user has left give way to those of the page turned to", async () => {
  const onScreen = new Set(["left-1", "left-2"]);
  const { jobs, started, cancelled, finish } = cancellableJobs(2, undefined, (picture) => onScreen.has(picture));
  jobs.want("left-1", "left-1", 512, "stage");
  jobs.want("left-2", "left-2", 512, "stage");
  await settle();
  // The next page's neighbour is asked for: it waits, as nobody waits for it.
  jobs.want("next", "next", 512, "nearby");
  await settle();
  expect(cancelled).toEqual([]);

  onScreen.clear();
  onScreen.add("turned-to");
  jobs.want("turned-to", "turned-to", 512, "stage");
  await settle();
  expect(started).toEqual(["left-1", "left-2", "turned-to"]);
  expect(cancelled).toEqual(["left-1"]);
  // The left page's picture is made again once a worker is free, before the neighbour asked later.
  finish("turned-to");
  await settle();
  expect(started).toEqual(["left-1", "left-2", "turned-to", "left-1"]);
});

test("a stopped decode keeps what it handed over: only the rest is made again", async () => {
  const { jobs, asked, cancelled, finish, deliverStep } = cancellableJobs(1);
  jobs.want("a", "a", 128, "ahead");
  jobs.want("a", "a", 1024, "ahead");
  await settle();
  deliverStep("a", 128);
  jobs.want("s", "s", 512, "stage");
  await settle();
  expect(cancelled).toEqual(["a"]);
  finish("s");
  await settle();
  expect(asked).toEqual([[1024, 128], [512], [1024]]);
});

test("a picture whose steps turn up elsewhere is withdrawn: dropped while it waits, stopped while it runs", async () => {
  const { jobs, started, asked, cancelled } = cancellableJobs(1);
  const covered = (step: number) => step <= 256;
  jobs.want("running", "running", 256, "stage");
  jobs.want("waiting", "waiting", 128, "stage");
  jobs.want("waiting", "waiting", 1024, "stage");
  jobs.want("covered", "covered", 256, "stage");
  jobs.want("partly", "partly", 128, "stage");
  await settle();
  expect(started).toEqual(["running"]);

  // A decode that still has a step to make is left to make it; only the covered steps are forgotten.
  jobs.withdraw("waiting", covered);
  jobs.withdraw("covered", covered);
  expect(jobs.pending("waiting", 128)).toBe(false);
  expect(jobs.pending("waiting", 1024)).toBe(true);
  expect(jobs.pending("covered", 256)).toBe(false);

  jobs.withdraw("running", covered);
  await settle();
  expect(cancelled).toEqual(["running"]);
  expect(started).toEqual(["running", "waiting"]);
  expect(asked).toEqual([[256], [1024]]);
  // Nothing to withdraw: a picture not asked for, and one whose steps are not covered.
  jobs.withdraw("unknown", covered);
  jobs.withdraw("waiting", () => false);
  expect(cancelled).toEqual(["running"]);
  expect(jobs.pending("partly", 128)).toBe(true);
});
