// The page's panels as plain shapes: what the stage shows until the template view is plugged in.

import { memo } from "react";
import type { Size } from "../../document/paper";
import type { PageTemplate } from "../../document/schema";
import { PANEL_FILL } from "../../panels/templates/templates";

export const PanelShapes = memo(function PanelShapes({
  template,
  canvas,
  zoom,
  dropTargetId,
}: {
  template: PageTemplate;
  canvas: Size;
  zoom: number;
  dropTargetId: string | null;
}) {
  return (
    <svg
      className="tvk-stage-panels"
      aria-hidden="true"
      width={canvas.width * zoom}
      height={canvas.height * zoom}
      viewBox={`0 0 ${canvas.width} ${canvas.height}`}
      preserveAspectRatio="none"
    >
      {template.panels.map((panel) => (
        <polygon
          key={panel.id}
          className={panel.id === dropTargetId ? "tvk-stage-panel is-drop-target" : "tvk-stage-panel"}
          data-panel-id={panel.id}
          points={panel.points.map(([x, y]) => `${x},${y}`).join(" ")}
          fill={PANEL_FILL}
        />
      ))}
    </svg>
  );
});
