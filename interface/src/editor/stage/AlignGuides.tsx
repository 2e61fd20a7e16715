// The guides of a running snap: one screen pixel in the strong accent colour, above the layers and
// below the handles, taking no pointer input.

import type { Guide } from "./snapping";

export function AlignGuides({
  guides,
  zoom,
  canvas,
}: {
  guides: readonly Guide[];
  zoom: number;
  canvas: { width: number; height: number };
}) {
  if (guides.length === 0) return null;
  return (
    <svg className="tvk-layer-align-layer" width={canvas.width * zoom} height={canvas.height * zoom} aria-hidden="true">
      {guides.map((guide, index) => {
        if (guide.axis === "line") {
          return (
            <line
              key={index}
              className={guideClass("is-line", guide.kind)}
              x1={guide.from.x * zoom}
              y1={guide.from.y * zoom}
              x2={guide.to.x * zoom}
              y2={guide.to.y * zoom}
            />
          );
        }
        const at = guide.position * zoom;
        const [from, to] = [guide.extent[0] * zoom, guide.extent[1] * zoom];
        return guide.axis === "x" ? (
          <line
            key={index}
            className={guideClass("is-x", guide.kind)}
            data-axis="x"
            x1={at}
            y1={from}
            x2={at}
            y2={to}
          />
        ) : (
          <line
            key={index}
            className={guideClass("is-y", guide.kind)}
            data-axis="y"
            x1={from}
            y1={at}
            x2={to}
            y2={at}
          />
        );
      })}
    </svg>
  );
}

const guideClass = (axis: string, kind: string | undefined) =>
  ["tvk-align-guide", axis, kind && `is-${kind}`].filter(Boolean).join(" ");
