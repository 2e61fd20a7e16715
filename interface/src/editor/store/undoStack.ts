// A bounded pair of undo and redo stacks of snapshots. The editor keeps 50 steps, the mosaic tool 30.

/** Receives each snapshot that leaves the stacks for good, with every snapshot still held (undo, then redo). */
export type DropCallback<S> = (dropped: S, held: readonly S[]) => void;

export class UndoStack<S> {
  private undoStack: S[] = [];
  private redoStack: S[] = [];
  private readonly listeners = new Set<() => void>();
  private flags = { canUndo: false, canRedo: false };

  constructor(
    readonly depth: number,
    private readonly onDrop?: DropCallback<S>,
  ) {}

  get canUndo(): boolean {
    return this.flags.canUndo;
  }

  get canRedo(): boolean {
    return this.flags.canRedo;
  }

  peekUndo(): S | undefined {
    return this.undoStack[this.undoStack.length - 1];
  }

  peekRedo(): S | undefined {
    return this.redoStack[this.redoStack.length - 1];
  }

  /** Every held snapshot, the undo stack first. */
  held(): S[] {
    return [...this.undoStack, ...this.redoStack];
  }

  save(snapshot: S): void {
    this.undoStack.push(snapshot);
    const dropped = this.trim(this.undoStack);
    dropped.push(...this.redoStack);
    this.redoStack = [];
    this.settle(dropped);
  }

  undo(current: S): S | undefined {
    return this.move(this.undoStack, this.redoStack, current);
  }

  redo(current: S): S | undefined {
    return this.move(this.redoStack, this.undoStack, current);
  }

  /** Forgets the newest undo snapshot without restoring it (a gesture called off after restoring its start itself). */
  discardNewest(): void {
    const dropped = this.undoStack.pop();
    this.settle(dropped === undefined ? [] : [dropped]);
  }

  reset(): void {
    const dropped = [...this.undoStack, ...this.redoStack];
    this.undoStack = [];
    this.redoStack = [];
    this.settle(dropped);
  }

  /** Called whenever canUndo or canRedo changes; bound, so it can be handed to useSyncExternalStore. */
  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  private move(from: S[], to: S[], current: S): S | undefined {
    if (from.length === 0) return undefined;
    const taken = from.pop() as S;
    to.push(current);
    this.settle(this.trim(to));
    return taken;
  }

  private trim(stack: S[]): S[] {
    const excess = stack.length - this.depth;
    return excess > 0 ? stack.splice(0, excess) : [];
  }

  private settle(dropped: S[]): void {
    if (dropped.length > 0 && this.onDrop) {
      const held = this.held();
      for (const snapshot of dropped) this.onDrop(snapshot, held);
    }
    const next = { canUndo: this.undoStack.length > 0, canRedo: this.redoStack.length > 0 };
    if (next.canUndo === this.flags.canUndo && next.canRedo === this.flags.canRedo) return;
    this.flags = next;
    for (const listener of [...this.listeners]) listener();
  }
}
