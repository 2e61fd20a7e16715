// The editor's frame: header, tool rail, tool panel, stage column and overlays.
export * from "./fileName";
export * from "./zoom";
export * from "./EditorHeader";
export * from "./EditorHeaderBinding";
export * from "./ToolRail";
export * from "./ToolPanel";
export * from "./ToolPanelRouter";
export * from "./PanelToggle";
export * from "./ViewPill";
export * from "./EditorWorkspace";
export * from "./StageBinding";
export * from "./EditorOverlays";
export type { ToolId } from "../canvas/tools";
