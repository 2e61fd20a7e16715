// The editor context's members made by the interaction controllers of this folder.

import type { CanvasController } from "./useCanvasController";
import type { DialogState } from "./useDialogState";
import type { SelectionController } from "./useSelection";
import type { ToolState } from "./useToolState";

declare module "../context/EditorContext" {
  interface EditorContext {
    selection: SelectionController;
    tool: ToolState;
    canvas: CanvasController;
    dialogs: DialogState;
  }
}

export type { CanvasController, DialogState, SelectionController, ToolState };
