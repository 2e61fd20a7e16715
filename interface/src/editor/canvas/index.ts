// Interaction state of the editor: tools, selection, dialogs and the canvas controller.
export * from "./tools";
export * from "./useToolState";
export * from "./selectionSummary";
export * from "./useSelection";
export * from "./useDialogState";
export * from "./importablePath";
export * from "./useWindowImageDrop";
export * from "./htmlFileDropGuard";
export * from "./useCanvasController";
export * from "./MissingPacksNotice";
