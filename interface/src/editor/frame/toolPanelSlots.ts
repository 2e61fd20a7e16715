// The bodies of the tool panels, one slot per tool. A feature module sets its entry when it loads;
// a tool whose panel is not part of the editor yet opens an empty panel.

import type { ComponentType } from "react";
import type { ToolId } from "../canvas/tools";

export type CategoryTool = "bubble" | "effect";
export type PanelTool = Exclude<ToolId, CategoryTool>;

/** A panel body reads what it needs from the editor context. */
export type ToolPanelBody = ComponentType;

export const TOOL_PANEL_BODIES: Partial<Record<PanelTool, ToolPanelBody>> = {};

export interface CategoryBrowserProps {
  category: CategoryTool;
  tutorialTarget: string;
}

/**
 * The browser of one asset category ("bubble" or "effect"), which brings its own panel shell: its
 * root is an element with the id "tvk-tool-panel" and the class "tvk-tool-panel", so that it takes
 * the panel column and the toggle controls it.
 */
export const CATEGORY_BROWSER_SLOT: { browser?: ComponentType<CategoryBrowserProps> } = {};
