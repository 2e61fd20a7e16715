import { FRAME_LINE_COLOR, PANEL_FILL } from "../templates/templates";
import type { TemplateShape } from "./layoutCards";

/** A template drawn in its own space on white, filling the tile while keeping its proportions. */
export function TemplateThumbnail({ shape }: { shape: TemplateShape }) {
  const { width, height } = shape;
  const stroke = Math.max(width, height) / 300;
  return (
    <svg
      className="tvk-template-thumbnail"
      viewBox={`0 0 ${width} ${height}`}
      preserveAspectRatio="xMidYMid meet"
      aria-hidden="true"
    >
      <rect x={0} y={0} width={width} height={height} fill="#ffffff" />
      {shape.panels.map((panel) => (
        <polygon
          key={panel.id}
          points={panel.points.map(([x, y]) => `${x},${y}`).join(" ")}
          fill={PANEL_FILL}
          stroke={FRAME_LINE_COLOR}
          strokeWidth={stroke}
        />
      ))}
    </svg>
  );
}
