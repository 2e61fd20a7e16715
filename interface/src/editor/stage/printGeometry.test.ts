import { describe, expect, it } from "vitest";
import { bleedSizeMm, pageCanvasSize, printRects, sheetOffsetMm, type PrintPreset } from "../../document/paper";
import { pasteboardBox, printGuideGeometry } from "./printGeometry";

const PAPERS: PrintPreset[] = ["B5", "A4-L", "B4"];

describe("pasteboardBox", () => {
  it.each(PAPERS)("%s: the sheet reaches the offset in millimetres at the zoom", (paper) => {
    const canvas = pageCanvasSize(paper);
    const box = pasteboardBox(paper, canvas, 0.5);
    const pxPerMm = canvas.width / bleedSizeMm(paper).width;
    expect(box.insetX).toBeCloseTo(sheetOffsetMm(paper).x * pxPerMm * 0.5, 9);
    expect(box.insetY).toBeCloseTo(sheetOffsetMm(paper).y * (canvas.height / bleedSizeMm(paper).height) * 0.5, 9);
  });

  it("a B5 page sits on an A4 sheet: 11 mm left and right, 17 mm top and bottom", () => {
    const canvas = pageCanvasSize("B5");
    const box = pasteboardBox("B5", canvas, 1);
    expect(box.insetX / (canvas.width / 188)).toBeCloseTo(11, 9);
    expect(box.insetY / (canvas.height / 263)).toBeCloseTo(17, 9);
  });
});

describe("printGuideGeometry", () => {
  it.each(PAPERS)("%s: the rectangles are the page's print rectangles scaled and shifted into the box", (paper) => {
    const canvas = pageCanvasSize(paper);
    const zoom = 0.45;
    const geometry = printGuideGeometry(paper, canvas, zoom);
    const rects = printRects(paper, canvas);
    const reachX = -geometry.box.x;
    const reachY = -geometry.box.y;
    expect(reachX).toBeCloseTo(8 * (canvas.width / bleedSizeMm(paper).width) * zoom, 9);
    expect(geometry.bleed).toEqual({ x: reachX, y: reachY, width: canvas.width * zoom, height: canvas.height * zoom });
    expect(geometry.trim.x).toBeCloseTo(rects.trim.x * zoom + reachX, 9);
    expect(geometry.frame.height).toBeCloseTo(rects.frame.height * zoom, 9);
    expect(geometry.box.width).toBeCloseTo(canvas.width * zoom + 2 * reachX, 9);
  });

  it("every trim mark lies inside the drawing's box", () => {
    const geometry = printGuideGeometry("B5", pageCanvasSize("B5"), 0.3);
    expect(geometry.marks).toHaveLength(24);
    for (const point of geometry.marks.flat()) {
      expect(point[0]).toBeGreaterThanOrEqual(-1e-9);
      expect(point[1]).toBeGreaterThanOrEqual(-1e-9);
      expect(point[0]).toBeLessThanOrEqual(geometry.box.width + 1e-9);
      expect(point[1]).toBeLessThanOrEqual(geometry.box.height + 1e-9);
    }
  });
});
