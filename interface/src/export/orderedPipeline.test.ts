import { describe, expect, it } from "vitest";
import { runOrdered } from "./orderedPipeline";

/** A job that the test finishes by hand, in any order. */
interface Held {
  index: number;
  signal: AbortSignal;
  finish: (value: string) => void;
  fail: (error: Error) => void;
}

function manualJobs() {
  const held: Held[] = [];
  const produce = (index: number, signal: AbortSignal) =>
    new Promise<string>((resolve, reject) => {
      signal.addEventListener("abort", () => reject(signal.reason));
      held.push({ index, signal, finish: resolve, fail: reject });
    });
  return { held, produce };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("running numbered jobs in order with a bound", () => {
  it("hands results on in index order when the jobs finish out of order", async () => {
    const { held, produce } = manualJobs();
    const consumed: [number, string][] = [];
    const done = runOrdered({
      count: 4,
      limit: 4,
      produce,
      consume: async (index, value) => void consumed.push([index, value]),
    });
    await settle();
    expect(held.map((job) => job.index)).toEqual([0, 1, 2, 3]);
    held[3].finish("d");
    held[1].finish("b");
    await settle();
    expect(consumed).toEqual([]);
    held[0].finish("a");
    await settle();
    expect(consumed).toEqual([
      [0, "a"],
      [1, "b"],
    ]);
    held[2].finish("c");
    await done;
    expect(consumed.map(([index, value]) => `${index}${value}`)).toEqual(["0a", "1b", "2c", "3d"]);
  });

  it.each([
    { limit: 1, count: 5 },
    { limit: 3, count: 10 },
    { limit: 8, count: 3 },
    { limit: 0, count: 2 },
  ])("never holds more than $limit jobs started and not yet consumed ($count jobs)", async ({ limit, count }) => {
    let held = 0;
    let most = 0;
    const order: number[] = [];
    await runOrdered({
      count,
      limit,
      produce: async (index) => {
        held += 1;
        most = Math.max(most, held);
        // Later jobs finish first, so held results pile up behind the first one.
        await new Promise((resolve) => setTimeout(resolve, (count - index) * 2));
        return index;
      },
      consume: async (index, value) => {
        expect(value).toBe(index);
        order.push(index);
        await settle();
        held -= 1;
      },
    });
    expect(order).toEqual([...Array(count).keys()]);
    expect(most).toBe(Math.max(1, Math.min(limit, count)));
  });

  it("fails with a job's error at once, cancels the running jobs, starts no more and consumes nothing after it", async () => {
    const { held, produce } = manualJobs();
    const consumed: number[] = [];
    const discarded: string[] = [];
    const done = runOrdered({
      count: 10,
      limit: 4,
      produce,
      consume: async (index) => void consumed.push(index),
      discard: (value) => discarded.push(value),
    });
    const outcome = done.catch((error: unknown) => error);
    await settle();
    held[0].finish("a");
    await settle();
    expect(held.map((job) => job.index)).toEqual([0, 1, 2, 3, 4]);
    held[3].finish("d");
    held[2].fail(new Error("image could not be decoded: blob:x"));
    const error = await outcome;
    expect(error).toEqual(new Error("image could not be decoded: blob:x"));
    expect(consumed).toEqual([0]);
    expect(held.map((job) => job.index)).toEqual([0, 1, 2, 3, 4]);
    expect(held.filter((job) => job.signal.aborted).length).toBe(5);
    expect(discarded).toEqual(["d"]);
  });

  it("fails with the consumer's error, after that call has ended, and cancels the running jobs", async () => {
    const { held, produce } = manualJobs();
    let finishConsume: () => void = () => {};
    const done = runOrdered({
      count: 5,
      limit: 3,
      produce,
      consume: (index) =>
        index === 0
          ? new Promise<void>((_, reject) => (finishConsume = () => reject(new Error("I/O error: disk full"))))
          : Promise.resolve(),
    });
    const outcome = done.catch((error: unknown) => error);
    await settle();
    held[0].finish("a");
    await settle();
    finishConsume();
    expect(await outcome).toEqual(new Error("I/O error: disk full"));
    expect(held.slice(1).every((job) => job.signal.aborted)).toBe(true);
  });

  it("finishes at once with no jobs", async () => {
    await expect(
      runOrdered({ count: 0, limit: 2, produce: async () => 1, consume: async () => {} }),
    ).resolves.toBeUndefined();
  });
});
