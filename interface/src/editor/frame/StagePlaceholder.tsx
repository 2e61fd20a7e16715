import { useEditor } from "../context/EditorContext";

/**
 * The viewport and an empty page at the current zoom, holding the stage's place in the column
 * until the stage itself is part of the editor.
 */
export function StagePlaceholder() {
  const { editor, refs } = useEditor();
  const { canvas } = editor.page;
  const zoom = editor.project.editor.zoom;
  return (
    <div className="tvk-viewport" ref={refs.viewportRef} data-tutorial-target="canvas">
      <div className="tvk-stage-wrap">
        <div
          className="tvk-stage is-empty"
          ref={refs.stageRef}
          style={{ width: canvas.width * zoom, height: canvas.height * zoom }}
        />
      </div>
    </div>
  );
}
