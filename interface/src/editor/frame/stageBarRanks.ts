// The ranks of the frame's own bars above the stage: the features' bars go above them at a lower
// rank, below them at a higher one.
export const STAGE_BAR_RANKS = { errorBanner: 200 } as const;
