import { useHtmlFileDropGuard } from "../editor/canvas/htmlFileDropGuard";
import { EditorProvider } from "../editor/context/EditorContext";
import { useEditorController, type EditorProps } from "../editor/context/useEditorController";
import { EditorHeaderBinding } from "../editor/frame/EditorHeaderBinding";
import { EditorOverlays } from "../editor/frame/EditorOverlays";
import { EditorWorkspace } from "../editor/frame/EditorWorkspace";
// Feature modules put their stage views and tool panels into the frame as they load.
import "../lettering/tails";
import "../lettering/text";
import "../editor/layers";
import "../editor/pages";
import "../settings";
import "../editor/tour";
// The frame's rules refine the base sheet, so the base must come first in the bundle.
import "../styles/app.css";
import "../styles/frame.css";

/** The editor view: builds the editor context from the root's props and lays out the frame. */
export function EditorApp(props: EditorProps) {
  const context = useEditorController(props);
  useHtmlFileDropGuard();
  const { settings } = context.appSettings;
  const classes = context.tool.panelCollapsed ? "tvk-app is-panel-collapsed" : "tvk-app";
  return (
    <EditorProvider value={context}>
      <div
        className={classes}
        data-canvas-bg={settings.canvasBackground}
        data-canvas-grid={settings.canvasGrid ? "" : undefined}
      >
        <EditorHeaderBinding />
        <EditorWorkspace />
        <EditorOverlays />
      </div>
    </EditorProvider>
  );
}
