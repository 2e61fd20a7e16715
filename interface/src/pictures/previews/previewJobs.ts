// The queue of preview work. A picture is decoded once for all the sizes wanted of it: every size
// asked for while its job waits joins that job, and one asked for while the job runs is handed to the
// decode in flight. Stage pictures go before thumbnails, those before the pages next to the shown one,
// and those before the rest of the project's pages, made ahead while nothing else waits; within a
// priority, first asked is first made. Work made ahead takes only some of the workers, and gives way
// (stopped, to be made again later) to anything the user is waiting for.

export interface MadePreview {
  step: number;
  blob: Blob;
}

/** A preview the host made and keeps: shown from the host's URL (never revoked), never handed over again. */
export interface KeptPreview {
  step: number;
  /** The encoded size in bytes. */
  size: number;
  url: string;
}

export interface MadePreviews {
  /** The original's size. */
  width: number;
  height: number;
  /** The steps smaller than the original; steps at or above its size are left out. */
  previews: MadePreview[];
  /** Steps the host made instead. */
  kept?: KeptPreview[];
}

/** A decode in flight: it takes more steps until it ends. */
export interface PreviewRun {
  /** Asks the running decode for more steps; those it can no longer make are asked for again after it. */
  add(steps: readonly number[]): void;
  /** Settles once the decode is done and every preview it made was delivered. */
  done: Promise<void>;
  /**
   * Stops the decode: `done` then rejects with a `PreviewCancelled`. `askedAgain` says the job waits
   * to be made later: what is made elsewhere meanwhile (by the host) is then worth finishing.
   */
  cancel?(askedAgain?: boolean): void;
}

/** The reason a cancelled decode ends with. */
export class PreviewCancelled extends Error {
  constructor() {
    super("the preview was cancelled");
  }
}

/**
 * Decodes the picture at `url` once and makes a preview for each step, handing each to `deliver` as
 * soon as it is encoded (the smallest first, so that a view can show the picture early).
 */
export type MakePreviews = (url: string, steps: readonly number[], deliver: (made: MadePreviews) => void) => PreviewRun;

/**
 * What a preview is for: the page shown, a thumbnail, a page the user is likely to turn to next, or
 * any other page of the project, made ahead while the editor is idle.
 */
export type PreviewPriority = "stage" | "thumbnail" | "nearby" | "ahead";

const RANK: Record<PreviewPriority, number> = { stage: 0, thumbnail: 1, nearby: 2, ahead: 3 };

interface Job {
  picture: string;
  url: string;
  steps: Set<number>;
  priority: PreviewPriority;
  run?: PreviewRun;
}

export interface PreviewJobsEvents {
  /** Some of the picture's previews are made; called once or more per decode. */
  made(picture: string, made: MadePreviews): void;
  failed(picture: string, error: unknown): void;
}

export class PreviewJobs {
  private readonly queued: Job[] = [];
  private readonly running = new Set<Job>();
  private pumpQueued = false;

  /**
   * `concurrency` decodes run at once, of which at most `ahead.concurrency` (default: half of them)
   * are work made ahead, so that what the user asks for meanwhile finds a worker free; work made
   * ahead starts only while `ahead.hasRoom` says there is room for what it makes. `ahead.shown`
   * tells whether some view shows the picture now: a decode for a page the user has left gives way
   * to one for the page the user has turned to.
   */
  constructor(
    private readonly make: MakePreviews,
    private readonly concurrency: number,
    private readonly events: PreviewJobsEvents,
    private readonly ahead: {
      concurrency?: number;
      hasRoom?: () => boolean;
      shown?: (picture: string) => boolean;
    } = {},
  ) {}

  private get aheadConcurrency(): number {
    return this.ahead.concurrency ?? Math.max(1, Math.floor(this.concurrency / 2));
  }

  /** Forgets the work made ahead that has not started: asked for again in a new order. */
  withdrawAhead(): void {
    for (let index = this.queued.length - 1; index >= 0; index--)
      if (this.queued[index].priority === "ahead") this.queued.splice(index, 1);
  }

  /**
   * Forgets the steps of the picture that `covered` says are there already: a job left with nothing
   * to make is dropped when it waits, and stopped when it runs.
   */
  withdraw(picture: string, covered: (step: number) => boolean): void {
    const index = this.queued.findIndex((job) => job.picture === picture);
    if (index >= 0) {
      const job = this.queued[index];
      for (const step of job.steps) if (covered(step)) job.steps.delete(step);
      if (job.steps.size === 0) this.queued.splice(index, 1);
    }
    const running = [...this.running].find((job) => job.picture === picture);
    if (running?.run?.cancel && running.steps.size > 0 && [...running.steps].every(covered)) {
      this.running.delete(running);
      running.run.cancel();
      this.pump();
    }
  }

  /** Whether the step of the picture is being made or waits to be. */
  pending(picture: string, step: number): boolean {
    // Walked in place: the whole project's pages may be waiting here.
    for (const job of this.running) if (job.picture === picture && job.steps.has(step)) return true;
    return this.queued.some((job) => job.picture === picture && job.steps.has(step));
  }

  want(picture: string, url: string, step: number, priority: PreviewPriority): void {
    if (this.pending(picture, step)) return;
    // A decode of the picture in flight makes this step too, rather than a second decode.
    const inFlight = [...this.running].find((job) => job.picture === picture);
    if (inFlight?.run) {
      if (RANK[priority] < RANK[inFlight.priority]) inFlight.priority = priority;
      inFlight.steps.add(step);
      inFlight.run.add([step]);
      return;
    }
    const waiting = this.queued.find((job) => job.picture === picture);
    if (waiting) {
      waiting.steps.add(step);
      if (RANK[priority] < RANK[waiting.priority]) waiting.priority = priority;
    } else {
      this.queued.push({ picture, url, steps: new Set([step]), priority });
    }
    // Started after the current task, so that the sizes asked for together make one job.
    if (!this.pumpQueued) {
      this.pumpQueued = true;
      queueMicrotask(() => {
        this.pumpQueued = false;
        this.pump();
      });
    }
  }

  private pump(): void {
    for (;;) {
      let next = -1;
      for (let index = 0; index < this.queued.length; index++)
        if (next < 0 || RANK[this.queued[index].priority] < RANK[this.queued[next].priority]) next = index;
      if (next < 0) return;
      const job = this.queued[next];
      const ahead = [...this.running].filter((running) => running.priority === "ahead");
      if (job.priority === "ahead") {
        if (this.running.size >= this.concurrency || ahead.length >= this.aheadConcurrency) return;
        if (this.ahead.hasRoom && !this.ahead.hasRoom()) return;
      } else if (this.running.size >= this.concurrency) {
        // A decode made ahead gives its worker up, and is made again later; so does one that no view
        // shows any more, when a view waits for this one.
        const yielding =
          ahead.find((running) => running.run?.cancel) ??
          (this.awaited(job)
            ? [...this.running].find((running) => running.run?.cancel && !this.awaited(running))
            : undefined);
        if (!yielding) return;
        this.running.delete(yielding);
        // What it has made stays made; the rest waits for another decode.
        const again = yielding.steps.size > 0;
        if (again) this.queued.push({ ...yielding, run: undefined });
        yielding.run?.cancel?.(again);
      }
      this.queued.splice(next, 1);
      this.start(job);
    }
  }

  /** Whether a view is waiting for the job: asked for what is on screen, and shown there now. */
  private awaited(job: Job): boolean {
    if (RANK[job.priority] > RANK.thumbnail) return false;
    return this.ahead.shown?.(job.picture) ?? true;
  }

  private start(job: Job): void {
    this.running.add(job);
    const delivered = new Set<number>();
    let longer = Infinity;
    const deliver = (made: MadePreviews) => {
      longer = Math.max(made.width, made.height);
      for (const { step } of [...made.previews, ...(made.kept ?? [])]) {
        delivered.add(step);
        job.steps.delete(step);
      }
      this.events.made(job.picture, made);
    };
    let failed = false;
    const steps = [...job.steps].sort((a, b) => b - a);
    let run: PreviewRun;
    try {
      run = this.make(job.url, steps, deliver);
    } catch (error) {
      run = { add: () => undefined, done: Promise.reject(error) };
    }
    job.run = run;
    run.done
      .catch((error: unknown) => {
        failed = true;
        if (!(error instanceof PreviewCancelled)) this.events.failed(job.picture, error);
      })
      .finally(() => {
        // A cancelled job was put back in the queue when it was stopped.
        if (!this.running.delete(job)) return;
        // Steps that reached the decode too late to be made: asked for again, as one job.
        if (!failed && longer !== Infinity)
          for (const step of job.steps)
            if (!delivered.has(step) && step < longer) this.want(job.picture, job.url, step, job.priority);
        this.pump();
      });
  }
}
