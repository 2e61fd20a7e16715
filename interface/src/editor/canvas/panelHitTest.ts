import type { Panel } from "../../document/schema";

export interface PagePoint {
  x: number;
  y: number;
}

// Even-odd ray casting: panels are simple polygons, and a point on an edge may fall either way.
function polygonContains(points: readonly (readonly [number, number])[], { x, y }: PagePoint): boolean {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

/** The last panel in template order whose polygon holds the point: the one drawn on top. */
export function findPanelAt(panels: readonly Panel[], point: PagePoint): Panel | null {
  for (let i = panels.length - 1; i >= 0; i--) {
    if (polygonContains(panels[i].points, point)) return panels[i];
  }
  return null;
}
