import { useTranslation } from "react-i18next";
import type { ToolId } from "../canvas/tools";
import { ToolPanel } from "./ToolPanel";
import { CATEGORY_BROWSER_SLOT, TOOL_PANEL_BODIES, type CategoryTool, type PanelTool } from "./toolPanelSlots";

/** The guided tour points at the text panel and at the asset panels. */
export function toolTutorialTarget(tool: ToolId): string | undefined {
  if (tool === "text") return "text";
  if (tool === "sfx" || tool === "effect" || tool === "bubble") return "sfx";
  return undefined;
}

function isCategoryTool(tool: ToolId): tool is CategoryTool {
  return tool === "bubble" || tool === "effect";
}

export function ToolPanelRouter({ tool }: { tool: ToolId }) {
  const { t } = useTranslation();
  const tutorialTarget = toolTutorialTarget(tool);
  // Keyed by tool, so a panel's own view state ends with its tool.
  const Browser = CATEGORY_BROWSER_SLOT.browser;
  if (isCategoryTool(tool) && Browser) {
    return <Browser key={tool} category={tool} tutorialTarget={tutorialTarget ?? "sfx"} />;
  }
  const Body = isCategoryTool(tool) ? undefined : TOOL_PANEL_BODIES[tool as PanelTool];
  return (
    <ToolPanel key={tool} title={t(`editor.rail.${tool}`)} tutorialTarget={tutorialTarget}>
      {Body ? <Body /> : null}
    </ToolPanel>
  );
}
