import type { PagePoint } from "../document/paper";
import type { Panel } from "../document/schema";
import { findPanelAt as panelAt } from "../document/polygons";

/** The last panel in template order whose polygon holds the point: the one drawn on top. */
export function findPanelAt(panels: readonly Panel[], point: PagePoint): Panel | null {
  return panelAt(panels, [point.x, point.y]);
}
