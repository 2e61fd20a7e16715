// Editor commands: one module per user operation, the runner built from the commands the editor is
// assembled with; the frame's commands, their keys and the menus built from them.
export * from "./command";
export * from "./registry";
export * from "./editor";
export * from "./contextCommand";
export * from "./frameCommands";
export * from "./keys/keyBinding";
export * from "./menus/menuLayout";
export type { ExportFormat } from "./project/setExportFormat";
