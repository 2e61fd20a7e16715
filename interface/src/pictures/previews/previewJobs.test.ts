import { expect, test } from "vitest";
import { PreviewJobs, type MadePreviews } from "./previewJobs";

/** A maker that records each decode and finishes it when told. */
function recordingMaker() {
  const calls: { url: string; steps: readonly number[]; finish: () => void }[] = [];
  const make = (url: string, steps: readonly number[]) =>
    new Promise<MadePreviews>((resolve) => {
      calls.push({
        url,
        steps,
        finish: () =>
          resolve({ width: 8000, height: 6000, previews: steps.map((step) => ({ step, blob: new Blob() })) }),
      });
    });
  return { calls, make };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

test("the sizes asked for one picture together are made from one decode", async () => {
  const { calls, make } = recordingMaker();
  const done: [string, number[]][] = [];
  const jobs = new PreviewJobs(make, 1, {
    done: (picture, made) => done.push([picture, made.previews.map((preview) => preview.step)]),
    failed: () => undefined,
  });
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
  expect(done).toEqual([["a", [1024, 256]]]);
});

test("stage pictures are made before thumbnails asked for earlier", async () => {
  const { calls, make } = recordingMaker();
  const jobs = new PreviewJobs(make, 1, { done: () => undefined, failed: () => undefined });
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
    async (url) => {
      calls += 1;
      if (url === "bad") throw new Error("cannot decode");
      return { width: 10, height: 10, previews: [] };
    },
    1,
    { done: () => undefined, failed: (picture) => failures.push(picture) },
  );
  jobs.want("bad", "bad", 128, "stage");
  jobs.want("good", "good", 128, "stage");
  await settle();
  await settle();
  expect(failures).toEqual(["bad"]);
  expect(calls).toBe(2);
});
