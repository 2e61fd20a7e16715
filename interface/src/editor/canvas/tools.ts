// The tools of the rail, in the rail's order.

export const TOOL_IDS = [
  "sfx",
  "bubble",
  "effect",
  "text",
  "upload",
  "panels",
  "pages",
  "layers",
  "mosaic",
  "settings",
] as const;

export type ToolId = (typeof TOOL_IDS)[number];

export type AssetTool = "sfx" | "effect" | "bubble";

/** The tools that place pack artwork; the properties bar follows them. */
export function isAssetTool(tool: ToolId): tool is AssetTool {
  return tool === "sfx" || tool === "effect" || tool === "bubble";
}

export const INITIAL_TOOL: ToolId = "sfx";
