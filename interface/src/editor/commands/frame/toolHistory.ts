// The header's undo and redo: the page's history, or the chosen tool's own where a feature gives its
// tool one (a tool whose strokes are not steps of the page).
import type { ToolId } from "../../canvas/tools";
import type { EditorContext } from "../../context/EditorContext";
import { defineContextCommand } from "../contextCommand";

export interface ToolHistory {
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  undo(): void;
  redo(): void;
}

/** A tool with a history of its own, read from the context of the moment. */
export interface ToolHistorySource {
  readonly tool: ToolId;
  readonly history: (context: EditorContext) => ToolHistory;
}

/** One way through a history: its step, the page's command for it, and what says it can be taken. */
const DIRECTIONS = {
  undo: { name: "undoInTool", labelKey: "editor.header.undo", can: "canUndo" },
  redo: { name: "redoInTool", labelKey: "editor.header.redo", can: "canRedo" },
} as const;

/** `undoInTool` and `redoInTool`, following the histories the features give their tools. */
export function toolHistoryCommands(sources: readonly ToolHistorySource[]) {
  const toolHistory = (context: EditorContext): ToolHistory | null =>
    sources.find((source) => source.tool === context.tool.tool)?.history(context) ?? null;

  const stepInTool = (step: keyof typeof DIRECTIONS) => {
    const { name, labelKey, can } = DIRECTIONS[step];
    return defineContextCommand({
      name,
      labelKey,
      enabled: (context) => toolHistory(context)?.[can] ?? context.editor.isEnabled(step),
      run: (context) => {
        const history = toolHistory(context);
        if (history) history[step]();
        else void context.editor.run(step);
      },
    });
  };

  return [stepInTool("undo"), stepInTool("redo")] as const;
}
