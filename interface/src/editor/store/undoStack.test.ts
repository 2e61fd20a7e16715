import { describe, expect, it, vi } from "vitest";
import { UndoStack } from "./undoStack";

describe("UndoStack", () => {
  it("keeps the newest snapshots up to its depth and drops the rest", () => {
    const drops: Array<[number, number[]]> = [];
    const stack = new UndoStack<number>(3, (dropped, held) => drops.push([dropped, [...held]]));
    for (let i = 1; i <= 5; i += 1) stack.save(i);
    expect(drops).toEqual([
      [1, [2, 3, 4]],
      [2, [3, 4, 5]],
    ]);
    expect(stack.undo(6)).toBe(5);
    expect(stack.undo(5)).toBe(4);
    expect(stack.undo(4)).toBe(3);
    expect(stack.undo(3)).toBeUndefined();
    expect(stack.canUndo).toBe(false);
    expect(stack.canRedo).toBe(true);
  });

  it("moves between undo and redo and empties redo on save", () => {
    const dropped: number[] = [];
    const stack = new UndoStack<number>(50, (snapshot) => dropped.push(snapshot));
    stack.save(1);
    stack.save(2);
    expect(stack.undo(3)).toBe(2);
    expect(stack.redo(2)).toBe(3);
    expect(stack.undo(3)).toBe(2);
    expect(stack.held()).toEqual([1, 3]);
    stack.save(10);
    expect(dropped).toEqual([3]);
    expect(stack.canRedo).toBe(false);
    expect(stack.redo(0)).toBeUndefined();
  });

  it("drops everything on reset and tells listeners when the flags change", () => {
    const onDrop = vi.fn();
    const stack = new UndoStack<string>(2, onDrop);
    const listener = vi.fn();
    // Handed around unbound, as useSyncExternalStore does.
    const { subscribe } = stack;
    subscribe(listener);
    stack.save("a");
    stack.save("b");
    expect(listener).toHaveBeenCalledTimes(1);
    stack.reset();
    expect(onDrop.mock.calls).toEqual([
      ["a", []],
      ["b", []],
    ]);
    expect(listener).toHaveBeenCalledTimes(2);
    expect(stack.canUndo).toBe(false);
  });
});
