// Editor commands: one module per user operation, one registry, one runner.
export * from "./command";
export * from "./registry";
export * from "./editor";
export { canMoveLayer, type LayerMove } from "./layers/moveLayerOrder";
export type { ExportFormat } from "./project/setExportFormat";
