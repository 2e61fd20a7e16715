// Runs numbered jobs several at a time and hands their results on strictly in index order, with a
// bound on how many are started and not yet handed on (each holds a page's pixels or bytes). The
// first failure, of a job or of handing a result on, cancels the rest: no job starts after it, the
// running ones see their signal aborted, and the run fails with that failure once they have settled.

export interface OrderedRun<T> {
  count: number;
  /** The most jobs started and not yet consumed; at least 1. */
  limit: number;
  produce: (index: number, signal: AbortSignal) => Promise<T>;
  /** Called in index order, one at a time, each awaited before the next. */
  consume: (index: number, value: T) => Promise<void>;
  /** Releases a result that will never be consumed because the run failed. */
  discard?: (value: T) => void;
}

export async function runOrdered<T>(run: OrderedRun<T>): Promise<void> {
  const { count } = run;
  const limit = Math.max(1, Math.floor(run.limit));
  const controller = new AbortController();
  const jobs: Promise<T>[] = [];
  let failure: { error: unknown } | undefined;
  let reportFailure: (error: unknown) => void = () => {};
  const failed = new Promise<never>((_, reject) => (reportFailure = reject));
  failed.catch(() => {});
  const fail = (error: unknown) => {
    if (failure) return;
    failure = { error };
    controller.abort(error);
    reportFailure(error);
  };

  let started = 0;
  let consumed = 0;
  const startMore = () => {
    while (!failure && started < count && started - consumed < limit) {
      const index = started++;
      const job = Promise.resolve().then(() => run.produce(index, controller.signal));
      // A later page's failure stops the run at once, not when the pages before it are done.
      job.catch(fail);
      jobs[index] = job;
    }
  };

  try {
    startMore();
    for (let index = 0; index < count; index++) {
      const value = await Promise.race([jobs[index], failed]);
      delete jobs[index];
      // Awaited to its end even when a job fails meanwhile, so nothing is left half sent.
      await run.consume(index, value);
      if (failure) throw failure.error;
      consumed += 1;
      startMore();
    }
  } catch (error) {
    fail(error);
    // Nothing of the run goes on after it has failed: wait for the running jobs to stop.
    const settled = await Promise.allSettled(jobs.filter(Boolean));
    for (const outcome of settled) if (outcome.status === "fulfilled") run.discard?.(outcome.value);
    throw failure!.error;
  }
}
