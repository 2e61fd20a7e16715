import { Suspense } from "react";
import { useTranslation } from "react-i18next";
import type { ToolId } from "../canvas/tools";
import { ToolPanel } from "./ToolPanel";
import { useEditorAssembly } from "../assembly/editorFeatures";

export function ToolPanelRouter({ tool }: { tool: ToolId }) {
  const { t } = useTranslation();
  const { tools, toolPanels, categoryBrowser: Browser } = useEditorAssembly();
  const railTool = tools.find((candidate) => candidate.id === tool);
  const tutorialTarget = railTool?.tutorialTarget;
  // Keyed by tool, so a panel's own view state ends with its tool.
  if (railTool?.browsesCategory && Browser) {
    return <Browser key={tool} category={tool} tutorialTarget={tutorialTarget ?? ""} />;
  }
  const Body = railTool?.browsesCategory ? undefined : toolPanels[tool];
  return (
    <ToolPanel key={tool} title={t(`editor.rail.${tool}`)} tutorialTarget={tutorialTarget}>
      {/* A tool panel not shown at the start is loaded when it is first chosen. */}
      <Suspense fallback={null}>{Body ? <Body /> : null}</Suspense>
    </ToolPanel>
  );
}
