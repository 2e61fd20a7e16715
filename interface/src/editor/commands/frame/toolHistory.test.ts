import { describe, expect, it, vi } from "vitest";
import type { EditorContext } from "../../context/EditorContext";
import { toolHistoryCommands, type ToolHistory } from "./toolHistory";

function contextWith(tool: string, pageCan: boolean) {
  const run = vi.fn();
  const context = {
    tool: { tool },
    editor: { isEnabled: () => pageCan, run },
  } as unknown as EditorContext;
  return { context, run };
}

describe("the header's undo and redo", () => {
  const history: ToolHistory = { canUndo: true, canRedo: false, undo: vi.fn(), redo: vi.fn() };
  const [undoInTool, redoInTool] = toolHistoryCommands([{ tool: "mosaic", history: () => history }]);

  it("step the chosen tool's own history where a feature gives it one, leaving the page's alone", () => {
    const { context, run } = contextWith("mosaic", false);
    expect([undoInTool.enabled!(context), redoInTool.enabled!(context)]).toEqual([true, false]);
    undoInTool.run(context);
    redoInTool.run(context);
    expect([history.undo, history.redo].map((step) => vi.mocked(step).mock.calls.length)).toEqual([1, 1]);
    expect(run).not.toHaveBeenCalled();
  });

  it("step the page's history with any other tool", () => {
    const { context, run } = contextWith("text", true);
    expect([undoInTool.enabled!(context), redoInTool.enabled!(context)]).toEqual([true, true]);
    undoInTool.run(context);
    redoInTool.run(context);
    expect(run.mock.calls).toEqual([["undo"], ["redo"]]);
  });
});
