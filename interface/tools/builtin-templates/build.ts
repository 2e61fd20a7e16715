// Builds the built-in page templates from their short descriptions (layouts.ts) with the editor's
// own splitting, so that every built-in is a layout the author could have cut by hand, and writes
// them as the source of src/panels/templates/builtin-templates.data.ts.

import { sortByReadingOrder } from "../../src/panels/templates/readingOrder";
import type { BuiltinTemplate, TemplatePanel } from "../../src/panels/templates/templateTypes";
import { isSimplePolygon, nextPanelId, polygonBounds, polygonCentroid, type Vec } from "../../src/document/polygons";
import { splitPolygon } from "../../src/panels/splitting";

/** The B5 page canvas every built-in is drawn on. */
export const PAGE = { width: 1066, height: 1491 } as const;
/** The base frame of that canvas, to four decimals. */
export const FRAME = { left: 107.734, top: 121.8878, right: 958.266, bottom: 1369.1122 } as const;
/** B5 canvas pixels per millimetre: canvas width over bleed width. */
export const PX_PER_MM = 1066 / 188;

export type Side = "top" | "right" | "bottom" | "left";

/** One panel; `bleed` lists the frame sides it is pushed out over, to the paper's edge. */
export interface PanelNode {
  kind: "panel";
  bleed: Side[];
}

/**
 * Parts side by side: `rows` from the top down (horizontal cuts), `cols` from the right to the left
 * (vertical cuts), in reading order. `weights` give the parts' shares of the region, `gutterMm`
 * the width of each cut (one value for all), and `slopes` tilt each cut: the rise over one pixel
 * across for rows, the shift over one pixel down for cols.
 */
export interface StackNode {
  kind: "stack";
  axis: "rows" | "cols";
  weights: number[];
  parts: LayoutNode[];
  gutterMm: number | number[];
  slopes: number[];
}

export type LayoutNode = PanelNode | StackNode;

export interface LayoutDescription {
  id: string;
  /** The region that is cut: the base frame or the whole page. */
  region: "frame" | "page";
  layout: LayoutNode;
}

export interface GivenTemplate {
  id: string;
  panels: TemplatePanel[];
}

export const panel = (...bleed: Side[]): PanelNode => ({ kind: "panel", bleed });

function stack(axis: StackNode["axis"], weights: string, parts: LayoutNode[], options: StackOptions): StackNode {
  const shares = weights.split(/\s+/).map(Number);
  if (shares.length !== parts.length) throw new Error(`${shares.length} weights for ${parts.length} parts`);
  return { kind: "stack", axis, weights: shares, parts, gutterMm: options.gutter ?? 5, slopes: options.slopes ?? [] };
}

interface StackOptions {
  gutter?: number | number[];
  slopes?: number[];
}

export const rows = (weights: string, parts: LayoutNode[], options: StackOptions = {}) =>
  stack("rows", weights, parts, options);
export const cols = (weights: string, parts: LayoutNode[], options: StackOptions = {}) =>
  stack("cols", weights, parts, options);

interface WorkPanel {
  id: string;
  points: [number, number][];
}

function regionPoints(region: LayoutDescription["region"]): [number, number][] {
  const [l, t, r, b] =
    region === "page" ? [0, 0, PAGE.width, PAGE.height] : [FRAME.left, FRAME.top, FRAME.right, FRAME.bottom];
  return [
    [l, t],
    [r, t],
    [r, b],
    [l, b],
  ];
}

const round = (value: number) => {
  const rounded = Math.round(value * 10000) / 10000;
  return rounded === 0 ? 0 : rounded;
};

const roundPoints = (points: readonly Vec[]) => points.map(([x, y]) => [round(x), round(y)] as [number, number]);

/** Cuts the layout the way the split command does: the split panel keeps its id, the list is re-sorted. */
function cutLayout(description: LayoutDescription): { panels: WorkPanel[]; bleeds: Map<string, Side[]> } {
  let panels: WorkPanel[] = [{ id: "panel-1", points: regionPoints(description.region) }];
  const bleeds = new Map<string, Side[]>();
  const pointsOf = (id: string) => panels.find((entry) => entry.id === id)!.points;

  const visit = (node: LayoutNode, id: string) => {
    if (node.kind === "panel") {
      bleeds.set(id, node.bleed);
      return;
    }
    const box = polygonBounds(pointsOf(id));
    const total = node.weights.reduce((sum, weight) => sum + weight, 0);
    let share = 0;
    let rest = id;
    for (let k = 0; k + 1 < node.parts.length; k++) {
      share += node.weights[k];
      const fraction = share / total;
      const slope = node.slopes[k] ?? 0;
      const gutterMm = Array.isArray(node.gutterMm) ? node.gutterMm[k] : node.gutterMm;
      const rows = node.axis === "rows";
      const through: Vec = rows
        ? [box.x + box.width / 2, box.y + box.height * fraction]
        : [box.x + box.width * (1 - fraction), box.y + box.height / 2];
      const direction: Vec = rows ? [1, slope] : [slope, 1];
      const pieces = splitPolygon(pointsOf(rest), through, direction, gutterMm * PX_PER_MM);
      if (!pieces) throw new Error(`${description.id}: cut ${k + 1} of a ${node.axis} stack fails`);

      // Stored to four decimals after every cut, so that edges meant to be equal compare equal
      // when the reading order is decided, and not by the last bits of the arithmetic.
      const created: WorkPanel = { id: nextPanelId(panels), points: roundPoints(pieces.created) };
      const kept: WorkPanel = { id: rest, points: roundPoints(pieces.kept) };
      panels = sortByReadingOrder(
        [...panels.filter((entry) => entry.id !== rest), kept, created],
        (entry) => entry.points,
      );

      // The part that comes first along the stack: the upper piece of rows, the right one of cols.
      const keptFirst = rows
        ? polygonCentroid(kept.points)[1] < polygonCentroid(created.points)[1]
        : polygonCentroid(kept.points)[0] > polygonCentroid(created.points)[0];
      const [first, remainder] = keptFirst ? [kept.id, created.id] : [created.id, kept.id];
      visit(node.parts[k], first);
      rest = remainder;
    }
    visit(node.parts[node.parts.length - 1], rest);
  };

  visit(description.layout, "panel-1");
  return { panels, bleeds };
}

const SIDES: Record<Side, { axis: 0 | 1; frame: number; page: number }> = {
  top: { axis: 1, frame: FRAME.top, page: 0 },
  bottom: { axis: 1, frame: FRAME.bottom, page: PAGE.height },
  left: { axis: 0, frame: FRAME.left, page: 0 },
  right: { axis: 0, frame: FRAME.right, page: PAGE.width },
};

/**
 * Pushes the panel's side that lies on the base frame out to the paper's edge. Each corner slides
 * along its other edge, so a slanted cut keeps its line and its gutter.
 */
export function bleedPanel(points: [number, number][], side: Side, label: string): [number, number][] {
  const { axis, frame, page } = SIDES[side];
  const onSide = (point: Vec) => Math.abs(point[axis] - frame) < 1e-6;
  const count = points.length;
  if (points.filter(onSide).length < 2) throw new Error(`${label}: no edge on the frame's ${side}`);
  return points.map((point, index) => {
    if (!onSide(point)) return point;
    const neighbours = [points[(index + count - 1) % count], points[(index + 1) % count]].filter(
      (other) => !onSide(other),
    );
    if (neighbours.length !== 1) throw new Error(`${label}: corner ${index} does not end one edge on the ${side}`);
    const [other] = neighbours;
    const t = (page - other[axis]) / (point[axis] - other[axis]);
    return [other[0] + t * (point[0] - other[0]), other[1] + t * (point[1] - other[1])];
  });
}

export function buildLayout(description: LayoutDescription): TemplatePanel[] {
  const { panels, bleeds } = cutLayout(description);
  const bled = panels.map((entry) => ({
    ...entry,
    points: roundPoints(
      (bleeds.get(entry.id) ?? []).reduce(
        (points, side) => bleedPanel(points, side, `${description.id} ${entry.id}`),
        entry.points,
      ),
    ),
  }));
  const resorted = sortByReadingOrder(bled, (entry) => entry.points);
  if (resorted.some((entry, index) => entry !== bled[index])) {
    throw new Error(`${description.id}: the panels are not in reading order`);
  }
  return bled.map((entry, index) => {
    if (entry.points.length !== 4 || !isSimplePolygon(entry.points)) {
      throw new Error(`${description.id}: ${entry.id} is not a simple quadrilateral`);
    }
    return { id: `panel-${index + 1}`, points: entry.points };
  });
}

/** "2koma-06b" → "2コマ_06b"; the one-panel layout is "1コマ". */
export function builtinName(id: string): string {
  if (id === "full") return "1コマ";
  const match = /^(\d+)koma-(\w+)$/.exec(id);
  if (!match) throw new Error(`unexpected built-in id: ${id}`);
  return `${match[1]}コマ_${match[2]}`;
}

export function buildBuiltinTemplates(
  order: readonly string[],
  given: readonly GivenTemplate[],
  layouts: readonly LayoutDescription[],
): BuiltinTemplate[] {
  const byId = new Map<string, TemplatePanel[]>();
  for (const entry of given) byId.set(entry.id, entry.panels);
  for (const description of layouts) {
    if (byId.has(description.id)) throw new Error(`${description.id} is described twice`);
    byId.set(description.id, buildLayout(description));
  }
  if (byId.size !== order.length) throw new Error(`${byId.size} layouts for ${order.length} ids`);
  return order.map((id) => {
    const panels = byId.get(id);
    if (!panels) throw new Error(`no layout for ${id}`);
    return { id, name: builtinName(id), width: PAGE.width, height: PAGE.height, printPreset: "B5", panels };
  });
}

const formatPoint = ([x, y]: [number, number]) => `[${x}, ${y}]`;

export function builtinTemplatesSource(templates: readonly BuiltinTemplate[]): string {
  const lines = [
    "// Generated by tools/generate-builtin-templates.mjs from tools/builtin-templates/layouts.ts.",
    "// Do not edit: change the descriptions and run the generator again.",
    "",
    'import type { BuiltinTemplate } from "./templateTypes";',
    "",
    "export const BUILTIN_TEMPLATES: readonly BuiltinTemplate[] = [",
  ];
  for (const entry of templates) {
    lines.push("  {");
    lines.push(`    id: ${JSON.stringify(entry.id)},`);
    lines.push(`    name: ${JSON.stringify(entry.name)},`);
    lines.push(`    width: ${entry.width},`);
    lines.push(`    height: ${entry.height},`);
    lines.push(`    printPreset: ${JSON.stringify(entry.printPreset)},`);
    lines.push("    panels: [");
    for (const item of entry.panels) {
      lines.push(`      { id: ${JSON.stringify(item.id)}, points: [${item.points.map(formatPoint).join(", ")}] },`);
    }
    lines.push("    ],");
    lines.push("  },");
  }
  lines.push("];", "");
  return lines.join("\n");
}
