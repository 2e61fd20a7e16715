// The pointer tool of the stage. A press on a layer, a handle or a crop handle enters one of the
// tool's states; from then on every move and the release go to the state that runs, asked in a
// fixed order of precedence, which the editor's assembly puts together from the states' ranks (the
// layer states' below, the features' in their records). A state that changes the page writes through gesture commands, so its
// whole drag is one undo step: the history gesture is closed on release, and a cancelled drag puts
// back what it changed and forgets the step. A move with no button held ends a state as a release
// does (the release happened where the page could not see it).

import type { PointerEvent as ElementPointerEvent } from "react";
import type { Guide } from "../snapping";

/** The parts of a pointer event the states read. Shift and Alt are read per event. */
export interface ToolPointer {
  pointerId: number;
  clientX: number;
  clientY: number;
  buttons: number;
  shiftKey: boolean;
  altKey: boolean;
}

/** Who holds the pointer: a gesture state's name, one of those the tool was given in its order. */
export type ClaimantName = string;

/** A gesture state's place in the order the stage offers a move: states of lower rank are asked first. */
export interface StageStateRank {
  readonly name: ClaimantName;
  readonly rank: number;
}

/** The generic layer states': cropping a picture layer, and moving, stretching or turning layers. */
export const LAYER_STATE_RANKS: readonly StageStateRank[] = [
  { name: "layerCrop", rank: 20 },
  { name: "layerGesture", rank: 60 },
];

/** The names in the order they are asked; two states of one name or one rank are a wiring mistake. */
export function stageStateOrder(ranks: readonly StageStateRank[]): ClaimantName[] {
  const names = new Set<string>();
  const taken = new Map<number, string>();
  for (const { name, rank } of ranks) {
    if (names.has(name)) throw new Error(`the stage state ${name} is registered twice`);
    const other = taken.get(rank);
    if (other !== undefined) throw new Error(`the stage states ${other} and ${name} both take rank ${rank}`);
    names.add(name);
    taken.set(rank, name);
  }
  return [...ranks].sort((a, b) => a.rank - b.rank).map((entry) => entry.name);
}

/** One running drag: entered at a press, fed every move of its pointer, left at the release. */
export interface ToolState {
  readonly claimant: ClaimantName;
  /** What the stage shows while it runs. */
  readonly kind: string;
  /** The selected layers' buttons hide while it runs (a drag of a point on the layer, for one). */
  readonly hidesLayerButtons?: boolean;
  readonly pointerId: number;
  move(event: ToolPointer): void;
  /**
   * Last work of a finished drag; the tool closes the history gesture after it. `at` is where the
   * button came up, absent when the drag ended without a release seen (a move with no button held).
   */
  release(at?: Pick<ToolPointer, "clientX" | "clientY">): void;
  /** Puts back what the drag changed. */
  cancel(): void;
  /** Shift went down or up during the drag (keyboard events carry no pointer position). */
  shiftChanged?(shift: boolean): void;
}

export interface StageToolView {
  /** The running state's kind, or null. */
  gesture: string | null;
  claimant: ClaimantName | null;
  /** The running state hides the selected layers' buttons. */
  layerButtonsHidden: boolean;
  guides: readonly Guide[];
  uniformStretch: boolean;
  croppingLayerId: string | null;
  /** The panel whose picture is in crop mode. */
  croppingPanelId: string | null;
}

export interface StageToolHost {
  endGesture(): void;
  cancelGesture(): void;
}

function sameGuide(a: Guide, b: Guide): boolean {
  if (a.axis === "line" || b.axis === "line") {
    return (
      a.axis === "line" &&
      b.axis === "line" &&
      a.kind === b.kind &&
      a.from.x === b.from.x &&
      a.from.y === b.from.y &&
      a.to.x === b.to.x &&
      a.to.y === b.to.y
    );
  }
  return a.axis === b.axis && a.position === b.position && a.extent[0] === b.extent[0] && a.extent[1] === b.extent[1];
}

function sameGuides(a: readonly Guide[], b: readonly Guide[]): boolean {
  return a === b || (a.length === b.length && a.every((guide, i) => sameGuide(guide, b[i])));
}

const IDLE_VIEW: StageToolView = {
  gesture: null,
  claimant: null,
  layerButtonsHidden: false,
  guides: [],
  uniformStretch: false,
  croppingLayerId: null,
  croppingPanelId: null,
};

/** A press inside the page's ground (its panels or its background), seen before the ground's own. */
export type GroundPressHandler = (event: ElementPointerEvent<HTMLElement>) => void;
/** A wheel turn without Ctrl over the stage (Ctrl+wheel zooms it). */
export type StageWheelHandler = (event: WheelEvent) => void;

/**
 * Holds the running states (at most one per claimant) and what they show; React reads it through
 * `subscribe`. Features that start a drag from a press on the page's ground or turn something with
 * the wheel hand their handlers to it.
 */
export class StageTool {
  private readonly running = new Map<ClaimantName, ToolState>();
  private view: StageToolView = IDLE_VIEW;
  private readonly listeners = new Set<() => void>();
  private readonly groundPresses = new Set<GroundPressHandler>();
  private readonly wheels = new Set<StageWheelHandler>();

  /** `order`: the states' names, first asked first. */
  constructor(
    private readonly host: StageToolHost,
    private readonly order: readonly ClaimantName[],
  ) {}

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly getView = (): StageToolView => this.view;

  /**
   * Changes what the stage shows; nothing happens when nothing changed. Guides are compared by
   * value: a drag that shows no guide, or the same one, must not render the editor once more per move.
   */
  show(change: Partial<StageToolView>): void {
    const next = { ...this.view, ...change };
    if (sameGuides(next.guides, this.view.guides)) next.guides = this.view.guides;
    const same = (Object.keys(next) as (keyof StageToolView)[]).every((key) => next[key] === this.view[key]);
    if (same) return;
    this.view = next;
    for (const listener of [...this.listeners]) listener();
  }

  /** Adds a handler of presses on the page's ground; the returned function takes it away. */
  onGroundPress(handler: GroundPressHandler): () => void {
    this.groundPresses.add(handler);
    return () => this.groundPresses.delete(handler);
  }

  readonly groundPress = (event: ElementPointerEvent<HTMLElement>): void => {
    for (const handler of [...this.groundPresses]) handler(event);
  };

  /** Adds a handler of wheel turns over the stage; the returned function takes it away. */
  onWheel(handler: StageWheelHandler): () => void {
    this.wheels.add(handler);
    return () => this.wheels.delete(handler);
  }

  readonly wheel = (event: WheelEvent): void => {
    for (const handler of [...this.wheels]) handler(event);
  };

  isRunning(claimant?: ClaimantName): boolean {
    return claimant ? this.running.has(claimant) : this.running.size > 0;
  }

  /** A press entered a state; a state already running for that claimant is finished first. */
  enter(state: ToolState): void {
    if (!this.order.includes(state.claimant)) throw new Error(`the stage tool has no place for ${state.claimant}`);
    const previous = this.running.get(state.claimant);
    if (previous) this.finish(previous);
    this.running.set(state.claimant, state);
    this.show({
      gesture: state.kind,
      claimant: state.claimant,
      layerButtonsHidden: state.hidesLayerButtons === true,
    });
  }

  /** The state that takes an event of this pointer, in the order of precedence. */
  private claimantOf(pointerId: number): ToolState | null {
    for (const name of this.order) {
      const state = this.running.get(name);
      if (state && state.pointerId === pointerId) return state;
    }
    return null;
  }

  /** Whether a state took the move. */
  pointerMove(event: ToolPointer): boolean {
    const state = this.claimantOf(event.pointerId);
    if (!state) return false;
    if (event.buttons === 0) this.finish(state);
    else state.move(event);
    return true;
  }

  /** Whether a state took the release. */
  pointerUp(event: Pick<ToolPointer, "pointerId"> & Partial<Pick<ToolPointer, "clientX" | "clientY">>): boolean {
    const state = this.claimantOf(event.pointerId);
    if (!state) return false;
    const at =
      event.clientX !== undefined && event.clientY !== undefined
        ? { clientX: event.clientX, clientY: event.clientY }
        : undefined;
    this.finish(state, at);
    return true;
  }

  /** The system took the pointer away: the drag is called off, leaving the page as it was. */
  pointerCancel(event: Pick<ToolPointer, "pointerId">): boolean {
    const state = this.claimantOf(event.pointerId);
    if (!state) return false;
    this.running.delete(state.claimant);
    state.cancel();
    this.host.cancelGesture();
    this.settle();
    return true;
  }

  shiftChanged(shift: boolean): void {
    for (const state of this.running.values()) state.shiftChanged?.(shift);
  }

  /** Ends every running state as a release would (the page changes under it, for instance). */
  finishAll(): void {
    for (const state of [...this.running.values()]) this.finish(state);
  }

  private finish(state: ToolState, at?: Pick<ToolPointer, "clientX" | "clientY">): void {
    this.running.delete(state.claimant);
    state.release(at);
    this.host.endGesture();
    this.settle();
  }

  private settle(): void {
    const next = this.order.map((name) => this.running.get(name)).find((state) => state !== undefined);
    this.show({
      gesture: next?.kind ?? null,
      claimant: next?.claimant ?? null,
      layerButtonsHidden: next?.hidesLayerButtons === true,
      guides: next ? this.view.guides : [],
      uniformStretch: next ? this.view.uniformStretch : false,
    });
  }
}
