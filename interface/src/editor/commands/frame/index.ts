// The frame's own commands: folding the tool panel, the zoom, the pack manager, and the header's
// undo and redo, which follow the chosen tool's history where a feature gives it one.
import type { AnyContextCommand } from "../contextCommand";
import { openPackManager } from "./packManager";
import { togglePanel } from "./toolCommands";
import { toolHistoryCommands, type ToolHistorySource } from "./toolHistory";
import { zoomIn, zoomOut, zoomToFit } from "./viewCommands";

export type { ToolHistory, ToolHistorySource } from "./toolHistory";

/** The names of the frame's own commands, beside the document commands and the features'. */
export type CoreFrameCommandName =
  "togglePanel" | "undoInTool" | "redoInTool" | "zoomIn" | "zoomOut" | "zoomToFit" | "openPackManager";

export function coreFrameCommands(toolHistories: readonly ToolHistorySource[]): readonly AnyContextCommand[] {
  return [togglePanel, ...toolHistoryCommands(toolHistories), zoomIn, zoomOut, zoomToFit, openPackManager];
}
