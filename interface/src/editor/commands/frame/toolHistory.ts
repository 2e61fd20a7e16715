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

/** `undoInTool` and `redoInTool`, following the histories the features give their tools. */
export function toolHistoryCommands(sources: readonly ToolHistorySource[]) {
  const toolHistory = (context: EditorContext): ToolHistory | null =>
    sources.find((source) => source.tool === context.tool.tool)?.history(context) ?? null;

  const undoInTool = defineContextCommand({
    name: "undoInTool",
    labelKey: "editor.header.undo",
    enabled: (context) => toolHistory(context)?.canUndo ?? context.editor.isEnabled("undo"),
    run: (context) => {
      const history = toolHistory(context);
      if (history) history.undo();
      else void context.editor.run("undo");
    },
  });

  const redoInTool = defineContextCommand({
    name: "redoInTool",
    labelKey: "editor.header.redo",
    enabled: (context) => toolHistory(context)?.canRedo ?? context.editor.isEnabled("redo"),
    run: (context) => {
      const history = toolHistory(context);
      if (history) history.redo();
      else void context.editor.run("redo");
    },
  });

  return [undoInTool, redoInTool] as const;
}
