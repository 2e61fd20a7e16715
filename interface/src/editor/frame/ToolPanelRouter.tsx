import { Suspense } from "react";
import { useTranslation } from "react-i18next";
import type { ToolId } from "../canvas/tools";
import { ToolPanel } from "./ToolPanel";
import { useEditorAssembly, type CategoryTool, type PanelTool } from "../assembly/editorFeatures";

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
  const { toolPanels, categoryBrowser: Browser } = useEditorAssembly();
  const tutorialTarget = toolTutorialTarget(tool);
  // Keyed by tool, so a panel's own view state ends with its tool.
  if (isCategoryTool(tool) && Browser) {
    return <Browser key={tool} category={tool} tutorialTarget={tutorialTarget ?? "sfx"} />;
  }
  const Body = isCategoryTool(tool) ? undefined : toolPanels[tool as PanelTool];
  return (
    <ToolPanel key={tool} title={t(`editor.rail.${tool}`)} tutorialTarget={tutorialTarget}>
      {/* A tool panel not shown at the start is loaded when it is first chosen. */}
      <Suspense fallback={null}>{Body ? <Body /> : null}</Suspense>
    </ToolPanel>
  );
}
