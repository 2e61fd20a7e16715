// Cutting one panel into two with a gutter between them.

import { sortByReadingOrder } from "./templates/readingOrder";
import { clipPolygon, isValidSplitPiece, polygonBounds, type Polygon, type Vec } from "../document/polygons";

export type SplitDirection = "vertical" | "horizontal";

export interface SplitPieces {
  kept: [number, number][];
  created: [number, number][];
}

/**
 * Cuts the polygon along the line through `through` with `direction`, leaving a band one gutter
 * wide between the pieces. The first piece in reading order is `kept`. Nothing when either piece
 * would be too thin, too small or self-crossing.
 */
export function splitPolygon(points: Polygon, through: Vec, direction: Vec, gutter: number): SplitPieces | null {
  const length = Math.hypot(direction[0], direction[1]);
  if (length === 0 || !(gutter > 0)) return null;
  const normal: Vec = [-direction[1] / length, direction[0] / length];
  const half = gutter / 2;
  const pieceA = clipPolygon(points, {
    origin: [through[0] - normal[0] * half, through[1] - normal[1] * half],
    normal: [-normal[0], -normal[1]],
  });
  const pieceB = clipPolygon(points, {
    origin: [through[0] + normal[0] * half, through[1] + normal[1] * half],
    normal,
  });
  if (!isValidSplitPiece(pieceA, gutter) || !isValidSplitPiece(pieceB, gutter)) return null;
  const [kept, created] = sortByReadingOrder([pieceA, pieceB], (piece) => piece);
  return { kept, created };
}

/** The cut of a split through the middle of the panel's bounding box. */
export function centralCut(points: Polygon, direction: SplitDirection): { through: Vec; direction: Vec } {
  const box = polygonBounds(points);
  return {
    through: [box.x + box.width / 2, box.y + box.height / 2],
    // A vertical split cuts along a vertical line: pieces left and right.
    direction: direction === "vertical" ? [0, 1] : [1, 0],
  };
}
