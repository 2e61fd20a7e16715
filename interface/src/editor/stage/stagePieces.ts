// What features draw on the stage, each at its rank in the drawing order: the stage layers under the
// page's layers (the page's ground first: its panels or its background), the overlays over them
// (handles, crop views, guides). A piece reads what it shows from the editor context and renders
// nothing when it has nothing to show.

import type { ComponentType } from "react";

export interface StagePiece {
  /** A name for error messages and React's keys. */
  readonly name: string;
  /** Pieces of lower rank are drawn first, under those of higher rank. */
  readonly rank: number;
  readonly component: ComponentType;
}

/**
 * The ranks of the stage's own overlays. The print guides are drawn by the viewport itself: overlays
 * of lower rank go under them, of higher rank over them.
 */
export const STAGE_OVERLAY_RANKS = { layerHandles: 300, printGuides: 500, snapGuides: 600 } as const;

/**
 * The pieces in drawing order (`kind` names them in errors: "stage overlays"); two pieces of one rank or one name, or a piece at one of `ownRanks`
 * (the ranks of the editor's own pieces of that kind), are a wiring mistake.
 */
export function orderStagePieces(
  kind: string,
  pieces: readonly StagePiece[],
  ownRanks: Readonly<Record<string, number>> = {},
): StagePiece[] {
  const byRank = new Map<number, string>();
  const names = new Set<string>();
  for (const [name, rank] of Object.entries(ownRanks)) byRank.set(rank, name);
  for (const { name, rank } of pieces) {
    if (names.has(name)) throw new Error(`the ${kind} have two pieces named ${name}`);
    const other = byRank.get(rank);
    if (other !== undefined) throw new Error(`the ${kind} ${other} and ${name} both take rank ${rank}`);
    names.add(name);
    byRank.set(rank, name);
  }
  return [...pieces].sort((a, b) => a.rank - b.rank);
}
