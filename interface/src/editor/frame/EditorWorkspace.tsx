import { useEditor } from "../context/EditorContext";
import { PanelToggle } from "./PanelToggle";
import { StagePlaceholder } from "./StagePlaceholder";
import { ToolPanelRouter } from "./ToolPanelRouter";
import { ToolRail } from "./ToolRail";
import { ViewPill } from "./ViewPill";
import { clampZoom, fitZoom, steppedZoom, viewportSize } from "./zoom";

function ErrorBanner() {
  const { startupError } = useEditor();
  if (!startupError) return null;
  return (
    <div className="tvk-error" role="alert">
      {startupError}
    </div>
  );
}

function ViewPillBinding() {
  const { editor, refs } = useEditor();
  const { project, page } = editor;
  const zoom = project.editor.zoom;
  const pageIndex = Math.max(0, project.pages.findIndex((candidate) => candidate.id === page.id));
  const fit = () => {
    const size = viewportSize(refs.viewportRef.current);
    if (size) editor.setZoom(clampZoom(fitZoom(page.canvas, size)));
  };
  return (
    <ViewPill
      pageIndex={pageIndex}
      pageCount={project.pages.length}
      onPreviousPage={() => editor.stepPage(-1)}
      onNextPage={() => editor.stepPage(1)}
      zoom={zoom}
      onZoomIn={() => editor.setZoom(steppedZoom(zoom, 1))}
      onZoomOut={() => editor.setZoom(steppedZoom(zoom, -1))}
      onFit={fit}
    />
  );
}

/** The rail, the current tool's panel and the stage column. */
export function EditorWorkspace() {
  const { tool } = useEditor();
  return (
    <>
      <ToolRail tool={tool.tool} onToolChange={tool.setTool} />
      {tool.panelCollapsed ? null : <ToolPanelRouter tool={tool.tool} />}
      <section className="tvk-stage-column">
        <PanelToggle collapsed={tool.panelCollapsed} onToggle={tool.togglePanel} />
        <ErrorBanner />
        <StagePlaceholder />
        <ViewPillBinding />
      </section>
    </>
  );
}
