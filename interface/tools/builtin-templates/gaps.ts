// The gutters of a layout, measured from its panels: wherever two panels face each other across
// an empty band, the band's width. Used to check the mix of gutter widths in the built-in set.

import type { TemplatePanel } from "../../src/panels/templates/templateTypes";
import { pointInPolygon, type Vec } from "../../src/document/polygons";

export interface Gap {
  between: [string, string];
  /** The band's width across, in pixels, at the middle of the stretch where the panels face. */
  width: number;
}

/** Facing edges further apart than this are not neighbours across a gutter. */
const MAX_GAP = 150;
/** Edges whose directions differ by less than this (sine of the angle) count as parallel. */
const PARALLEL = 0.01;

export function panelGaps(panels: readonly TemplatePanel[]): Gap[] {
  const gaps: Gap[] = [];
  for (let i = 0; i < panels.length; i++) {
    for (let j = i + 1; j < panels.length; j++) {
      const width = facingDistance(panels[i], panels[j], panels);
      if (width !== null) gaps.push({ between: [panels[i].id, panels[j].id], width });
    }
  }
  return gaps;
}

function edges(points: readonly Vec[]): [Vec, Vec][] {
  return points.map((point, index) => [point, points[(index + 1) % points.length]]);
}

function facingDistance(a: TemplatePanel, b: TemplatePanel, all: readonly TemplatePanel[]): number | null {
  let best: number | null = null;
  for (const [p, q] of edges(a.points)) {
    const length = Math.hypot(q[0] - p[0], q[1] - p[1]);
    if (length === 0) continue;
    const u: Vec = [(q[0] - p[0]) / length, (q[1] - p[1]) / length];
    // Panels wind clockwise on screen, so the outside of an edge is to its left in y-down terms.
    const outward: Vec = [u[1], -u[0]];
    for (const [r, s] of edges(b.points)) {
      const other = Math.hypot(s[0] - r[0], s[1] - r[1]);
      if (other === 0) continue;
      const v: Vec = [(s[0] - r[0]) / other, (s[1] - r[1]) / other];
      if (Math.abs(u[0] * v[1] - u[1] * v[0]) > PARALLEL || u[0] * v[0] + u[1] * v[1] > 0) continue;
      const along = (point: Vec) => (point[0] - p[0]) * u[0] + (point[1] - p[1]) * u[1];
      const across = (point: Vec) => (point[0] - p[0]) * outward[0] + (point[1] - p[1]) * outward[1];
      const from = Math.max(0, Math.min(along(r), along(s)));
      const to = Math.min(length, Math.max(along(r), along(s)));
      if (to - from < 1) continue;
      // The other edge's distance at the middle of the stretch they share.
      const middle = (from + to) / 2;
      const t = (middle - along(r)) / (along(s) - along(r));
      const facing: Vec = [r[0] + t * (s[0] - r[0]), r[1] + t * (s[1] - r[1])];
      const distance = across(facing);
      if (distance <= 0.5 || distance > MAX_GAP) continue;
      const bandMiddle: Vec = [
        p[0] + u[0] * middle + (outward[0] * distance) / 2,
        p[1] + u[1] * middle + (outward[1] * distance) / 2,
      ];
      if (all.some((entry) => pointInPolygon(bandMiddle, entry.points))) continue;
      if (best === null || distance < best) best = distance;
    }
  }
  return best;
}
