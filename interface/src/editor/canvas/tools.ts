// The tools of the rail. The features bring them (../assembly/editorFeatures.ts), so the core names
// none: a tool is known by the id its feature gives it.
export type ToolId = string;
