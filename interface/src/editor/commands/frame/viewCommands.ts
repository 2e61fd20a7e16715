// The view's own controls: zooming the stage, which the view pill offers. The zoom is kept in the
// document but enters no undo step.

import { recentreStage } from "../../stage/StageViewport";
import { clampZoom, fitZoom, viewportSize, zoomIn as zoomedIn, zoomOut as zoomedOut } from "../../stage/zoom";
import { defineContextCommand } from "../contextCommand";

// At a limit the buttons stay offered; a step there leaves the zoom where it is.
export const zoomIn = defineContextCommand({
  name: "zoomIn",
  labelKey: "editor.canvas.zoomIn",
  run: ({ editor }) => editor.setZoom(zoomedIn(editor.project.editor.zoom)),
});

export const zoomOut = defineContextCommand({
  name: "zoomOut",
  labelKey: "editor.canvas.zoomOut",
  run: ({ editor }) => editor.setZoom(zoomedOut(editor.project.editor.zoom)),
});

/** The whole page in the viewport; nothing happens while the viewport has no size. */
export const zoomToFit = defineContextCommand({
  name: "zoomToFit",
  labelKey: "editor.view.fit",
  run: ({ editor, refs }) => {
    const size = viewportSize(refs.viewportRef.current);
    if (!size) return;
    // The fitted page is centred: a pan would leave it off centre and partly outside the view.
    recentreStage(refs.viewportRef.current);
    editor.setZoom(clampZoom(fitZoom(editor.page.canvas, size)));
  },
});
