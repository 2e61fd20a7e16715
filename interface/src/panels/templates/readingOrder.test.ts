import { describe, expect, it } from "vitest";
import { sortByReadingOrder } from "./readingOrder";
import { builtinTemplateById } from "./builtinTemplates";

type Box = { id: string; points: [number, number][] };
const box = (id: string, x: number, y: number, width: number, height: number): Box => ({
  id,
  points: [
    [x, y],
    [x + width, y],
    [x + width, y + height],
    [x, y + height],
  ],
});
const order = (items: Box[]) => sortByReadingOrder(items, (item) => item.points).map((item) => item.id);

describe("sortByReadingOrder", () => {
  it.each<[string, Box[], string[]]>([
    [
      "rows from the top, each from right to left",
      [
        box("bl", 0, 500, 100, 100),
        box("tl", 0, 0, 100, 100),
        box("br", 200, 500, 100, 100),
        box("tr", 200, 0, 100, 100),
      ],
      ["tr", "tl", "br", "bl"],
    ],
    [
      "an overlap of more than half the shorter height shares a row",
      [box("left", 0, 0, 100, 100), box("right", 200, 49, 100, 200)],
      ["right", "left"],
    ],
    [
      "an overlap of exactly half the shorter height opens a new row",
      [box("left", 0, 0, 100, 100), box("right", 200, 50, 100, 200)],
      ["left", "right"],
    ],
    [
      "equal tops and equal right edges keep their input order",
      [box("a", 0, 0, 100, 100), box("b", 50, 0, 50, 100), box("c", 200, 0, 10, 10)],
      ["c", "a", "b"],
    ],
    [
      "right edges apart only in the last bits of the arithmetic count as equal",
      [
        box("upper", 100, 0, 418.8244680851063, 300),
        box("lower", 100, 700, 418.8244680851063 + 1e-12, 300),
        box("tall", 600, 0, 300, 1000),
      ],
      ["tall", "upper", "lower"],
    ],
    ["a flat item joins no row", [box("line", 0, 50, 300, 0), box("panel", 0, 0, 100, 100)], ["panel", "line"]],
    [
      "a panel spanning the page puts everything in one row, by right edge",
      [box("tall", 0, 0, 100, 1000), box("top", 200, 0, 100, 100), box("bottom", 400, 900, 100, 100)],
      ["bottom", "top", "tall"],
    ],
  ])("%s", (_, items, expected) => {
    expect(order(items)).toEqual(expected);
  });

  it("reads the full-height right column first and then the left column top down", () => {
    const layout = builtinTemplateById("4koma-04")!;
    expect(sortByReadingOrder(layout.panels, (panel) => panel.points).map((panel) => panel.id)).toEqual([
      "panel-1",
      "panel-4",
      "panel-2",
      "panel-3",
    ]);
  });
});
