// The queue of preview work. A picture is decoded once for all the sizes wanted of it: every size
// asked for while its job waits joins that job, and one asked for while the job runs is handed to the
// decode in flight. Stage pictures go before thumbnails, and those before the pages next to the shown
// one; within a priority, first asked is first made.

export interface MadePreview {
  step: number;
  blob: Blob;
}

export interface MadePreviews {
  /** The original's size. */
  width: number;
  height: number;
  /** The steps smaller than the original; steps at or above its size are left out. */
  previews: MadePreview[];
}

/** A decode in flight: it takes more steps until it ends. */
export interface PreviewRun {
  /** Asks the running decode for more steps; those it can no longer make are asked for again after it. */
  add(steps: readonly number[]): void;
  /** Settles once the decode is done and every preview it made was delivered. */
  done: Promise<void>;
}

/**
 * Decodes the picture at `url` once and makes a preview for each step, handing each to `deliver` as
 * soon as it is encoded (the smallest first, so that a view can show the picture early).
 */
export type MakePreviews = (url: string, steps: readonly number[], deliver: (made: MadePreviews) => void) => PreviewRun;

/** What a preview is for: the page shown, a thumbnail, or a page the user is likely to turn to next. */
export type PreviewPriority = "stage" | "thumbnail" | "nearby";

const RANK: Record<PreviewPriority, number> = { stage: 0, thumbnail: 1, nearby: 2 };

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

  constructor(
    private readonly make: MakePreviews,
    private readonly concurrency: number,
    private readonly events: PreviewJobsEvents,
  ) {}

  /** Whether the step of the picture is being made or waits to be. */
  pending(picture: string, step: number): boolean {
    return [...this.running, ...this.queued].some((job) => job.picture === picture && job.steps.has(step));
  }

  want(picture: string, url: string, step: number, priority: PreviewPriority): void {
    if (this.pending(picture, step)) return;
    // A decode of the picture in flight makes this step too, rather than a second decode.
    const inFlight = [...this.running].find((job) => job.picture === picture);
    if (inFlight?.run) {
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
    while (this.running.size < this.concurrency && this.queued.length > 0) {
      let next = 0;
      for (let index = 1; index < this.queued.length; index++)
        if (RANK[this.queued[index].priority] < RANK[this.queued[next].priority]) next = index;
      const [job] = this.queued.splice(next, 1);
      this.start(job);
    }
  }

  private start(job: Job): void {
    this.running.add(job);
    const delivered = new Set<number>();
    let longer = Infinity;
    const deliver = (made: MadePreviews) => {
      longer = Math.max(made.width, made.height);
      for (const { step } of made.previews) delivered.add(step);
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
        this.events.failed(job.picture, error);
      })
      .finally(() => {
        this.running.delete(job);
        // Steps that reached the decode too late to be made: asked for again, as one job.
        if (!failed && longer !== Infinity)
          for (const step of job.steps)
            if (!delivered.has(step) && step < longer) this.want(job.picture, job.url, step, job.priority);
        this.pump();
      });
  }
}
