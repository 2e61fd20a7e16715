import { shallowEqual, useCurrentEditor, useEditorValue } from "../context/EditorContext";
import { PanelToggle } from "./PanelToggle";
import { useEditorAssembly } from "../assembly/editorFeatures";
import { useCommandRunner } from "../commands/useCommandRunner";
import { StageBinding } from "./StageBinding";
import { ToolPanelRouter } from "./ToolPanelRouter";
import { ToolRail } from "./ToolRail";
import { ViewPill } from "./ViewPill";
import { clampZoom, fitZoom, viewportSize, zoomIn, zoomOut } from "../stage/zoom";
import { recentreStage } from "../stage/StageViewport";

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
  const current = useCurrentEditor();
  const { zoom, pageIndex, pageCount } = useEditorValue(({ editor: { project, page } }) => {
    return {
      zoom: project.editor.zoom,
      pageIndex: Math.max(
        0,
        project.pages.findIndex((candidate) => candidate.id === page.id),
      ),
      pageCount: project.pages.length,
    };
  }, shallowEqual);
  const fit = () => {
    const { editor, refs } = current();
    const size = viewportSize(refs.viewportRef.current);
    if (!size) return;
    // The fitted page is centred: a pan would leave it off centre and partly outside the view.
    recentreStage(refs.viewportRef.current);
    editor.setZoom(clampZoom(fitZoom(editor.page.canvas, size)));
  };
  const { editor } = current();
  return (
    <ViewPill
      pageIndex={pageIndex}
      pageCount={pageCount}
      onPreviousPage={() => editor.run("stepPage", -1)}
      onNextPage={() => editor.run("stepPage", 1)}
      zoom={zoom}
      onZoomIn={() => editor.setZoom(zoomIn(zoom))}
      onZoomOut={() => editor.setZoom(zoomOut(zoom))}
      onFit={fit}
    />
  );
}

/** The rail, the current tool's panel and the stage column. */
export function EditorWorkspace() {
  const tool = useEditorValue((context) => context.tool);
  const runCommand = useCommandRunner();
  const { propertiesBar: PropertiesBar, panelEditToolbar: PanelEditToolbar } = useEditorAssembly().frame;
  return (
    <>
      <ToolRail tool={tool.tool} onToolChange={tool.setTool} />
      {tool.panelCollapsed ? null : <ToolPanelRouter tool={tool.tool} />}
      <section className="tvk-stage-column">
        <PanelToggle collapsed={tool.panelCollapsed} onToggle={() => runCommand("togglePanel")} />
        {PropertiesBar ? <PropertiesBar /> : null}
        <ErrorBanner />
        {PanelEditToolbar ? <PanelEditToolbar /> : null}
        <StageBinding />
        <ViewPillBinding />
      </section>
    </>
  );
}
