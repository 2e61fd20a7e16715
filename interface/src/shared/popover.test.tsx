import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { Popover, PopoverContent, PopoverTrigger, popoverArrowOffset, popoverPlacement } from "./popover";

describe("popoverPlacement", () => {
  it.each([
    [{ arrow: false }, { align: "center", alignOffset: 0, collisionPadding: 0, arrowPadding: 0 }],
    [
      { arrow: false, align: "end" as const },
      { align: "end", alignOffset: 0, collisionPadding: 0, arrowPadding: 0 },
    ],
    [{ arrow: true }, { align: "start", alignOffset: -60, collisionPadding: 12, arrowPadding: 12 }],
    [
      { arrow: true, arrowInset: 33 },
      { align: "start", alignOffset: -33, collisionPadding: 12, arrowPadding: 12 },
    ],
    [
      { arrow: true, alignOffset: 5 },
      { align: "start", alignOffset: 5, collisionPadding: 12, arrowPadding: 12 },
    ],
    [
      { arrow: true, align: "center" as const },
      { align: "center", alignOffset: 0, collisionPadding: 12, arrowPadding: 12 },
    ],
    [
      { arrow: true, align: "end" as const },
      { align: "end", alignOffset: 0, collisionPadding: 12, arrowPadding: 12 },
    ],
  ])("%o", (given, expected) => {
    expect(popoverPlacement({ arrowInset: 60, ...given })).toEqual(expected);
  });

  it("centres the arrow over a trigger", () => {
    expect(popoverArrowOffset(33, 35)).toBe(26.5);
    expect(popoverArrowOffset(60, 22)).toBe(60);
  });
});

describe("PopoverContent", () => {
  afterEach(cleanup);
  beforeAll(() => {
    // Floating positioning measures its elements; jsdom has no layout.
    globalThis.ResizeObserver ??= class {
      observe() {}
      unobserve() {}
      disconnect() {}
    } as unknown as typeof ResizeObserver;
  });

  it.each([
    [false, 0],
    [true, 1],
  ])("with arrow %s renders the content class first and %i arrow after the children", (arrow, arrows) => {
    render(
      <Popover open>
        <PopoverTrigger>open</PopoverTrigger>
        <PopoverContent arrow={arrow} className="tvk-header-menu">
          <p>menu body</p>
        </PopoverContent>
      </Popover>,
    );
    const body = screen.getByText("menu body");
    const content = body.closest(".popover-content") as HTMLElement;
    expect(content.className.startsWith("popover-content tvk-header-menu")).toBe(true);
    const arrowsFound = content.querySelectorAll("svg.popover-arrow");
    expect(arrowsFound).toHaveLength(arrows);
    if (arrows) {
      const svg = arrowsFound[0];
      expect(svg.getAttribute("width")).toBe("22");
      expect(svg.getAttribute("height")).toBe("9");
      expect(body.compareDocumentPosition(svg) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    }
  });
});
