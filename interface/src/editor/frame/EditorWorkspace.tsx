import { shallowEqual, useEditorValue } from "../context/EditorContext";
import { PanelToggle } from "./PanelToggle";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { StageBinding } from "./StageBinding";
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
  const { propertiesBar: PropertiesBar, panelEditToolbar: PanelEditToolbar } = useEditorAssembly().frame;
  return (
    <>
      <ToolRail tool={tool.tool} onToolChange={tool.setTool} />
      {tool.panelCollapsed ? null : <ToolPanelRouter tool={tool.tool} />}
      <section className="tvk-stage-column">
        <PanelToggle collapsed={tool.panelCollapsed} />
        {PropertiesBar ? <PropertiesBar /> : null}
        <ErrorBanner />
        {PanelEditToolbar ? <PanelEditToolbar /> : null}
        <StageBinding />
        <ViewPillBinding />
      </section>
    </>
  );
}
