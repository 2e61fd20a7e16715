// The queue of preview work. A picture is decoded once for all the sizes wanted of it: every size
// asked for while its job waits joins that job. Stage pictures go before thumbnails, and those before
// the pages next to the shown one; within a priority, first asked is first made.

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

/** Decodes the picture at `url` once and makes a preview for each step. */
export type MakePreviews = (url: string, steps: readonly number[]) => Promise<MadePreviews>;

/** What a preview is for: the page shown, a thumbnail, or a page the user is likely to turn to next. */
export type PreviewPriority = "stage" | "thumbnail" | "nearby";

const RANK: Record<PreviewPriority, number> = { stage: 0, thumbnail: 1, nearby: 2 };

interface Job {
  picture: string;
  url: string;
  steps: Set<number>;
  priority: PreviewPriority;
}

export interface PreviewJobsEvents {
  done(picture: string, made: MadePreviews): void;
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
      this.running.add(job);
      const steps = [...job.steps].sort((a, b) => b - a);
      this.make(job.url, steps)
        .then(
          (made) => this.events.done(job.picture, made),
          (error: unknown) => this.events.failed(job.picture, error),
        )
        .finally(() => {
          this.running.delete(job);
          this.pump();
        });
    }
  }
}
