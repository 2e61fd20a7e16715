import { afterEach, describe, expect, it, vi } from "vitest";
import { leaveOutMissingSystemUi, WITHOUT_SYSTEM_UI_CLASS } from "./systemUiFont";

const FONTS = '"Noto Sans CJK JP", sans-serif';

/** Lays out each sample line at the width its font list is given here. */
function layOutLines(widths: { withSystemUi: number; without: number }) {
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const width = this.style.fontFamily.startsWith("system-ui") ? widths.withSystemUi : widths.without;
    return { width } as DOMRect;
  });
}

describe("leaving out a missing system-ui", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    document.documentElement.style.removeProperty("--tvk-ui-fonts");
    document.documentElement.classList.remove(WITHOUT_SYSTEM_UI_CLASS);
  });

  it.each([
    { found: "nothing for system-ui", withSystemUi: 301.5, without: 301.5, leftOut: true },
    { found: "a face of its own for system-ui", withSystemUi: 288.25, without: 301.5, leftOut: false },
  ])("where the web view finds $found, system-ui is left out: $leftOut", ({ withSystemUi, without, leftOut }) => {
    document.documentElement.style.setProperty("--tvk-ui-fonts", FONTS);
    layOutLines({ withSystemUi, without });

    leaveOutMissingSystemUi(document);

    expect(document.documentElement.classList.contains(WITHOUT_SYSTEM_UI_CLASS)).toBe(leftOut);
    // The sample lines are gone again.
    expect(document.body.childElementCount).toBe(0);
  });

  it("keeps system-ui when the style sheet names no fonts to compare with", () => {
    layOutLines({ withSystemUi: 10, without: 10 });

    leaveOutMissingSystemUi(document);

    expect(document.documentElement.classList.contains(WITHOUT_SYSTEM_UI_CLASS)).toBe(false);
  });
});
