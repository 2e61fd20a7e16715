import { useEffect, useMemo } from "react";
import {
  assembleEditor,
  EditorAssemblyProvider,
  useEditorAssembly,
  type EditorFeature,
} from "../editor/assembly/editorFeatures";
import { useHtmlFileDropGuard } from "../editor/canvas/htmlFileDropGuard";
import { EditorProvider } from "../editor/context/EditorContext";
import { useEditorController, type EditorProps } from "../editor/context/useEditorController";
import { useTestHandle } from "../editor/context/testHandle";
import { CommandKeys } from "../editor/frame/CommandKeys";
import { EditorHeaderBinding } from "../editor/frame/EditorHeaderBinding";
import { EditorOverlays } from "../editor/frame/EditorOverlays";
import { EditorWorkspace } from "../editor/frame/EditorWorkspace";
import { EDITOR_FEATURES, EDITOR_MEMBER_ORDER } from "./editorFeatures";
import { afterNextPaint, preloadDeferred } from "../shared/deferredComponent";
// The frame's rules refine the base sheet, so the base must come first in the bundle.
import "../styles/app.css";
import "../styles/frame.css";

export interface EditorAppProps extends EditorProps {
  /** The features the editor is built with; the application's own list unless a test gives its own. */
  features?: readonly EditorFeature[];
}

/** The editor view: builds the editor context from the root's props and lays out the frame. */
export function EditorApp({ features = EDITOR_FEATURES, ...props }: EditorAppProps) {
  const assembly = useMemo(() => assembleEditor(features), [features]);
  // The controller reads the assembly too (the stage's states, for one).
  return (
    <EditorAssemblyProvider value={assembly}>
      <EditorRoot {...props} />
    </EditorAssemblyProvider>
  );
}

function EditorRoot(props: EditorProps) {
  const assembly = useEditorAssembly();
  const context = useEditorController(props, {
    contextMembers: assembly.contextMembers,
    memberOrder: EDITOR_MEMBER_ORDER,
    documentCommands: assembly.documentCommands,
    tools: assembly.tools,
    flashedStatuses: assembly.flashedStatuses,
  });
  // What the first screen does not show loads once it is drawn, so that a first click finds it ready.
  useEffect(
    () =>
      afterNextPaint(() => preloadDeferred([...Object.values(assembly.toolPanels), ...Object.values(assembly.frame)])),
    [assembly],
  );
  useHtmlFileDropGuard();
  useTestHandle(context);
  const { settings } = context.appSettings;
  const classes = context.tool.panelCollapsed ? "tvk-app is-panel-collapsed" : "tvk-app";
  // Made once: each part renders again from what it reads of the context, not with every render of
  // the editor.
  const frame = useMemo(
    () => (
      <>
        <EditorHeaderBinding />
        <EditorWorkspace />
        <EditorOverlays />
      </>
    ),
    [],
  );
  return (
    <EditorProvider value={context}>
      <div
        className={classes}
        data-canvas-bg={settings.canvasBackground}
        data-canvas-grid={settings.canvasGrid ? "" : undefined}
      >
        {frame}
      </div>
      <CommandKeys />
    </EditorProvider>
  );
}
