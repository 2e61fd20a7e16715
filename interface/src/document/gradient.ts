import type { Gradient } from "./schema";

/** Whether two optional gradients are the same by value. */
export function sameGradient(a: Gradient | undefined, b: Gradient | undefined): boolean {
  if (a === undefined || b === undefined) return a === b;
  return a.type === b.type && a.from === b.from && a.to === b.to && a.angle === b.angle;
}
