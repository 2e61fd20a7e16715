import { describe, expect, it } from "vitest";
import {
  WheelTurner,
  arrowTurn,
  nextPageToRender,
  pagesToEvict,
  readerUnits,
  spreadUnits,
  swipeTurn,
  tapTurn,
  unitIndexOf,
  unitPageSize,
  type ReadingDirection,
} from "./readerRules";

const pages = (count: number) => Array.from({ length: count }, (_, i) => i + 1);

describe("spread units", () => {
  it.each<[number, ReadingDirection, boolean, boolean, number[][]]>([
    [5, "ltr", true, false, [[1], [2, 3], [4, 5]]],
    [5, "rtl", true, false, [[1], [3, 2], [5, 4]]],
    [5, "ltr", true, true, [[1], [2, 3], [4], [5]]],
    [5, "rtl", true, true, [[1], [3, 2], [4], [5]]],
    [5, "ltr", false, false, [[1, 2], [3, 4], [5]]],
    [5, "rtl", false, false, [[2, 1], [4, 3], [5]]],
    [5, "rtl", false, true, [[2, 1], [4, 3], [5]]],
    [1, "rtl", true, true, [[1]]],
    [0, "rtl", true, true, []],
  ])("%d pages, %s, cover %s, back cover %s", (count, direction, hasCover, hasBackCover, expected) => {
    expect(spreadUnits(pages(count), direction, { hasCover, hasBackCover })).toEqual(expected);
  });

  it("are single pages in page order in the scroll layout", () => {
    expect(readerUnits(pages(3), "scroll", "rtl", { hasCover: true, hasBackCover: true })).toEqual([[1], [2], [3]]);
  });

  it("open on page 7 of a paged, covered project at the spread of pages 6 and 7", () => {
    for (const direction of ["ltr", "rtl"] as const) {
      const units = spreadUnits(pages(10), direction, { hasCover: true, hasBackCover: false });
      const index = unitIndexOf(units, 7);
      expect([...units[index]].sort()).toEqual([6, 7]);
      expect(index).toBe(3);
    }
  });
});

describe("the size of a unit's pages", () => {
  const b5 = { width: 1066, height: 1491 };
  it.each([
    [[b5, b5], { width: 1200, height: 800 }, 800],
    [[b5], { width: 300, height: 800 }, 419],
    [[b5, b5], { width: 4000, height: 4000 }, 1400],
    [[b5], { width: 0, height: 0 }, 1],
    [[], { width: 1200, height: 800 }, 0],
  ])("%j in %j: %d", (unit, box, size) => {
    expect(unitPageSize(unit, box)).toBe(size);
  });
});

describe("which pages hold a picture", () => {
  const ids = pages(40).map(String);
  /** Renders until nothing is left, from a focus page, answering the order. */
  const renderAll = (focus: number, rendered: Set<string>) => {
    const order: string[] = [];
    for (const id of pagesToEvict(ids, focus - 1, [...rendered])) rendered.delete(id);
    for (
      let next = nextPageToRender(ids, focus - 1, (id) => rendered.has(id));
      next;
      next = nextPageToRender(ids, focus - 1, (id) => rendered.has(id))
    ) {
      rendered.add(next);
      order.push(next);
    }
    return order;
  };

  it("with 40 pages: 1 to 13 around page 1; a jump to 40 evicts 1 to 27 and renders 28 to 40 nearest first", () => {
    const rendered = new Set<string>();
    expect(renderAll(1, rendered)).toEqual(pages(13).map(String));
    const order = renderAll(40, rendered);
    expect(order).toEqual(pages(13).map((n) => String(41 - n)));
    expect([...rendered].map(Number).sort((a, b) => a - b)).toEqual(pages(13).map((n) => n + 27));
  });

  it("takes the later page first at each distance", () => {
    expect(renderAll(20, new Set()).slice(0, 5)).toEqual(["20", "21", "19", "22", "18"]);
  });
});

describe("turning", () => {
  it.each<[number, ReadingDirection, number]>([
    [-79, "ltr", 0],
    [-80, "ltr", 1],
    [80, "ltr", -1],
    [80, "rtl", 1],
    [-80, "rtl", -1],
  ])("a swipe of %d px in %s turns %d", (dx, direction, turn) => {
    expect(swipeTurn(dx, direction)).toBe(turn);
  });

  it("in rtl, ArrowLeft, a drag to the right and a tap on the left each turn to the next spread", () => {
    expect(arrowTurn("ArrowLeft", "paged", "rtl")).toBe(1);
    expect(swipeTurn(120, "rtl")).toBe(1);
    expect(tapTurn(0.1, 0.5, "paged", "rtl")).toBe(1);
    expect([
      arrowTurn("ArrowLeft", "paged", "ltr"),
      tapTurn(0.1, 0.5, "paged", "ltr"),
      tapTurn(0.5, 0.5, "paged", "ltr"),
    ]).toEqual([-1, -1, 0]);
    expect([
      arrowTurn("ArrowDown", "scroll", "rtl"),
      arrowTurn("ArrowLeft", "scroll", "rtl"),
      tapTurn(0.5, 0.8, "scroll", "rtl"),
    ]).toEqual([1, null, 1]);
  });

  it("by the wheel: two ticks within 300 ms turn once, a ctrl-wheel does nothing", () => {
    const turner = new WheelTurner("paged", "rtl");
    const tick = (timeStamp: number, extra = {}) =>
      turner.wheel({ deltaX: 0, deltaY: 53, deltaMode: 0, ctrlKey: false, timeStamp, ...extra }, 800);
    expect([tick(0), tick(150), tick(400)]).toEqual([1, 0, 1]);
    expect(tick(1000, { ctrlKey: true })).toBe(0);
    // Lines count 16 px; a horizontal move to the left is "next" in rtl.
    expect(turner.wheel({ deltaX: -3, deltaY: 0, deltaMode: 1, ctrlKey: false, timeStamp: 2000 }, 800)).toBe(1);
    // A change of sign starts over: after 30 down, it takes 40 up (30 + 30) to turn back.
    const scroll = new WheelTurner("scroll", "rtl");
    expect(
      [30, -30, -30].map((deltaY, i) =>
        scroll.wheel({ deltaX: 0, deltaY, deltaMode: 0, ctrlKey: false, timeStamp: i }, 800),
      ),
    ).toEqual([0, 0, -1]);
  });
});
