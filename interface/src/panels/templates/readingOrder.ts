// Manga reading order of panels: rows from the top, each row from right to left. The project's
// reading direction does not change it; it is the order the panels of a page are numbered in.

import { GEOMETRY_EPSILON, polygonBounds, type Polygon } from "../../document/polygons";

/**
 * Ascending order of two coordinates, equal within the geometry's tolerance: pieces of one cut
 * share an edge whose two ends can differ in the last bits of the arithmetic, and such an edge
 * must not decide the order.
 */
function compare(a: number, b: number): number {
  return Math.abs(a - b) < GEOMETRY_EPSILON ? 0 : a - b;
}

export function sortByReadingOrder<T>(items: readonly T[], pointsOf: (item: T) => Polygon): T[] {
  const boxed = items.map((item) => ({ item, box: polygonBounds(pointsOf(item)) }));
  // Array sorts are stable, so equal tops and equal right edges keep their earlier order.
  boxed.sort((a, b) => compare(a.box.y, b.box.y));

  const rows: (typeof boxed)[] = [];
  for (const entry of boxed) {
    const row = rows.find((members) => members.some((member) => sharesRow(member.box, entry.box)));
    if (row) row.push(entry);
    else rows.push([entry]);
  }

  return rows.flatMap((row) =>
    row.sort((a, b) => compare(b.box.x + b.box.width, a.box.x + a.box.width)).map(({ item }) => item),
  );
}

/** Two boxes share a row when they overlap vertically by more than half the shorter one's height. */
function sharesRow(a: { y: number; height: number }, b: { y: number; height: number }): boolean {
  const smaller = Math.min(a.height, b.height);
  if (!(smaller > 0)) return false;
  const overlap = Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y);
  return overlap - smaller / 2 > GEOMETRY_EPSILON;
}
