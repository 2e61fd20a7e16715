import { useMemo } from "react";
import { shallowEqual, useEditorValue } from "../context/EditorContext";
import type { StagePiece } from "../stage/stagePieces";
import { PanelToggle } from "./PanelToggle";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { StageBinding } from "./StageBinding";
import { STAGE_BAR_RANKS } from "./stageBarRanks";
import { ToolPanelRouter } from "./ToolPanelRouter";
import { ToolRail } from "./ToolRail";
import { ViewPill } from "./ViewPill";

function ErrorBanner() {
  // The last action's failure, or else a failed pack listing.
  const message = useEditorValue(({ session, startupError }) => session.error ?? startupError);
  if (!message) return null;
  return (
    <div className="tvk-error" role="alert">
      {message}
    </div>
  );
}

const CORE_STAGE_BARS: readonly StagePiece[] = [
  { name: "error banner", rank: STAGE_BAR_RANKS.errorBanner, component: ErrorBanner },
];

function ViewPillBinding() {
  const shown = useEditorValue(
    ({ editor: { project, page } }) => ({
      zoom: project.editor.zoom,
      pageIndex: Math.max(
        0,
        project.pages.findIndex((candidate) => candidate.id === page.id),
      ),
      pageCount: project.pages.length,
    }),
    shallowEqual,
  );
  return <ViewPill pageIndex={shown.pageIndex} pageCount={shown.pageCount} zoom={shown.zoom} />;
}

/** The rail, the current tool's panel and the stage column. */
export function EditorWorkspace() {
  const tool = useEditorValue((context) => context.tool);
  const { stageBars } = useEditorAssembly();
  // The features' ranks were checked against the frame's own when the editor was assembled.
  const bars = useMemo(() => [...CORE_STAGE_BARS, ...stageBars].sort((a, b) => a.rank - b.rank), [stageBars]);
  return (
    <>
      <ToolRail tool={tool.tool} onToolChange={tool.setTool} />
      {tool.panelCollapsed ? null : <ToolPanelRouter tool={tool.tool} />}
      <section className="tvk-stage-column">
        <PanelToggle collapsed={tool.panelCollapsed} />
        {bars.map(({ name, component: Bar }) => (
          <Bar key={name} />
        ))}
        <StageBinding />
        <ViewPillBinding />
      </section>
    </>
  );
}
