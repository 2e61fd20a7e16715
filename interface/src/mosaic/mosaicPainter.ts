// The painting behind the mosaic tool: two offscreen canvases the size of the page (the mask and
// the bar bitmap), the strokes that paint them, the tool's own history of both, and the overlay the
// stage shows. It knows nothing of React or of the store: commits go out through its host.
//
// A stored bitmap is always shown stretched to the page's canvas, as the renderer draws it, so the
// stage never shows the mask anywhere else than where the exported picture will be covered.

import { drawNoriBars } from "./mosaicFilters";
import type { UndoStack } from "../editor/store/undoStack";
import { BRUSH_SIZE, NORI_SIZE, clampBrushSize, clampNoriSize, type MosaicSubTool } from "./mosaicLimits";
import { alphaOf, blackPixelsOf, createMosaicHistory, type BitmapAlpha, type MosaicSnapshot } from "./mosaicSnapshot";

export interface PagePoint {
  x: number;
  y: number;
}

export type MosaicBitmap = "mask" | "nori";

export interface MosaicPainterHost {
  /** Stores one bitmap of the page the canvases belong to: PNG bytes, or nothing for an empty bitmap. */
  commit(bitmap: MosaicBitmap, png: Blob | null, pageId: string | null): void;
  /** Decodes a stored bitmap. */
  decode(src: string): Promise<CanvasImageSource>;
}

export const ENCODING_FAILED = "mask PNG encoding failed";

// A canvas without a 2D context (too large for the web view's canvas memory) paints nothing and
// reads as empty, rather than failing the editor.
function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D | null {
  if (canvas.width === 0 || canvas.height === 0) return null;
  return canvas.getContext("2d");
}

/** One black bar, square at both ends, as committed and as previewed while it is drawn. */
function drawBar(context: CanvasRenderingContext2D, bar: Bar): void {
  context.strokeStyle = "#000";
  context.lineWidth = bar.width;
  context.lineCap = "butt";
  context.lineJoin = "miter";
  context.beginPath();
  context.moveTo(bar.start.x, bar.start.y);
  context.lineTo(bar.end.x, bar.end.y);
  context.stroke();
}

function resizeEmpty(canvas: HTMLCanvasElement, width: number, height: number): void {
  // Setting the size empties the canvas, even to the same size.
  canvas.width = width;
  canvas.height = height;
}

/** Draws `source` stretched over the whole of `canvas`. */
function drawStretched(canvas: HTMLCanvasElement, source: CanvasImageSource): void {
  context2d(canvas)?.drawImage(source, 0, 0, canvas.width, canvas.height);
}

function copyOf(canvas: HTMLCanvasElement): HTMLCanvasElement {
  const copy = document.createElement("canvas");
  copy.width = canvas.width;
  copy.height = canvas.height;
  context2d(copy)?.drawImage(canvas, 0, 0);
  return copy;
}

function readAlpha(canvas: HTMLCanvasElement): BitmapAlpha {
  const context = context2d(canvas);
  if (!context)
    return { width: canvas.width, height: canvas.height, alpha: new Uint8Array(canvas.width * canvas.height) };
  return alphaOf(context.getImageData(0, 0, canvas.width, canvas.height));
}

function isEmptyCanvas(canvas: HTMLCanvasElement): boolean {
  const context = context2d(canvas);
  if (!context) return true;
  const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 3; i < data.length; i += 4) if (data[i] !== 0) return false;
  return true;
}

/** Writes a snapshot's bitmap back; one of another size is stretched, as a stored one would be. */
function writeAlpha(canvas: HTMLCanvasElement, bitmap: BitmapAlpha): void {
  resizeEmpty(canvas, canvas.width, canvas.height);
  const same = bitmap.width === canvas.width && bitmap.height === canvas.height;
  const held = same ? canvas : document.createElement("canvas");
  if (!same) {
    held.width = bitmap.width;
    held.height = bitmap.height;
  }
  const context = context2d(held);
  if (!context) return;
  context.putImageData(new ImageData(blackPixelsOf(bitmap), bitmap.width, bitmap.height), 0, 0);
  if (!same) drawStretched(canvas, held);
}

interface Bar {
  start: PagePoint;
  end: PagePoint;
  width: number;
}

export class MosaicPainter {
  readonly mask = document.createElement("canvas");
  readonly nori = document.createElement("canvas");
  readonly history: UndoStack<MosaicSnapshot> = createMosaicHistory();
  tool: MosaicSubTool = "brush";
  brushSize: number = BRUSH_SIZE.initial;
  noriSize: number = NORI_SIZE.initial;
  /** The page the canvases belong to. */
  pageId: string | null = null;
  /** The whole page filtered, shown where the mask marks it; null until one is made. */
  ground: HTMLCanvasElement | ImageBitmap | null = null;

  private overlay: HTMLCanvasElement | null = null;
  // Whether the mask or the bars may hold paint, and whether the overlay may show any: while
  // neither does, a redraw only sizes the overlay. Drawing a page-size overlay from empty canvases
  // costs the first screen hundreds of milliseconds for nothing to see.
  private painted = false;
  private overlayShown = false;
  private stroke: { last: PagePoint } | null = null;
  private bar: Bar | null = null;
  private readonly lastCommitted: Record<MosaicBitmap, Blob | null> = { mask: null, nori: null };
  private readonly commitSequence: Record<MosaicBitmap, number> = { mask: 0, nori: 0 };
  private readonly loadSequence: Record<MosaicBitmap, number> = { mask: 0, nori: 0 };
  /**
   * False while the bar canvas is known to hold nothing: the overlay then leaves out compositing it,
   * which costs a page-size canvas and three whole-page draws on every redraw.
   */
  private barsDrawn = false;

  constructor(private readonly host: MosaicPainterHost) {
    resizeEmpty(this.mask, 0, 0);
    resizeEmpty(this.nori, 0, 0);
  }

  setTool(tool: MosaicSubTool): void {
    this.tool = tool;
  }

  setBrushSize(size: number): number {
    this.brushSize = clampBrushSize(size);
    return this.brushSize;
  }

  setNoriSize(size: number): number {
    this.noriSize = clampNoriSize(size);
    return this.noriSize;
  }

  setOverlayCanvas(canvas: HTMLCanvasElement | null): void {
    this.overlay = canvas;
    this.redraw();
  }

  get stroking(): boolean {
    return this.stroke !== null;
  }

  // --- following the page ---------------------------------------------------------------------

  /** Another page became active: its canvases start empty at its size, with no history. */
  enterPage(pageId: string, width: number, height: number): void {
    this.pageId = pageId;
    this.history.reset();
    this.stroke = null;
    this.bar = null;
    this.lastCommitted.mask = null;
    this.lastCommitted.nori = null;
    this.ground = null;
    resizeEmpty(this.mask, width, height);
    resizeEmpty(this.nori, width, height);
    this.painted = false;
    this.barsDrawn = false;
    this.redraw();
  }

  /** Whether `stored` is the very picture this painter committed last for the bitmap. */
  isOwnCommit(bitmap: MosaicBitmap, stored: Blob | null): boolean {
    return stored !== null && stored === this.lastCommitted[bitmap];
  }

  /** Loads a stored bitmap (or none) into its canvas, stretched to the page's canvas. */
  async load(bitmap: MosaicBitmap, src: string | null, width: number, height: number): Promise<void> {
    const canvas = this[bitmap];
    const sequence = ++this.loadSequence[bitmap];
    resizeEmpty(canvas, width, height);
    if (bitmap === "nori") this.barsDrawn = false;
    this.redraw();
    if (!src) return;
    let picture: CanvasImageSource;
    try {
      picture = await this.host.decode(src);
    } catch {
      // A bitmap that cannot be decoded leaves its canvas empty.
      return;
    }
    if (sequence !== this.loadSequence[bitmap]) return;
    resizeEmpty(canvas, width, height);
    drawStretched(canvas, picture);
    this.painted = true;
    if (bitmap === "nori") this.barsDrawn = true;
    this.redraw();
  }

  /** The page's canvas changed size: the painting is stretched with it, as the stored bitmaps are. */
  resize(width: number, height: number): void {
    for (const canvas of [this.mask, this.nori]) {
      if (canvas.width === width && canvas.height === height) continue;
      const before = copyOf(canvas);
      resizeEmpty(canvas, width, height);
      if (before.width > 0 && before.height > 0 && width > 0 && height > 0) drawStretched(canvas, before);
    }
    this.redraw();
  }

  // --- strokes --------------------------------------------------------------------------------

  snapshot(): MosaicSnapshot {
    return { mask: readAlpha(this.mask), nori: readAlpha(this.nori) };
  }

  beginStroke(point: PagePoint): void {
    this.history.save(this.snapshot());
    this.stroke = { last: point };
    if (this.tool === "nori") this.bar = { start: point, end: point, width: this.noriSize };
    else this.paintSegment(point, point);
    this.redraw();
  }

  moveStroke(point: PagePoint): void {
    if (!this.stroke) return;
    if (this.tool === "nori") {
      if (this.bar) this.bar = { ...this.bar, end: point };
    } else {
      this.paintSegment(this.stroke.last, point);
      this.stroke.last = point;
    }
    this.redraw();
  }

  endStroke(point?: PagePoint): void {
    const stroke = this.stroke;
    if (!stroke) return;
    this.stroke = null;
    if (this.tool === "nori") {
      const bar = this.bar;
      this.bar = null;
      if (!bar) return;
      // A bar called off (no end point) ends where it started, which draws nothing.
      const end = point ?? bar.start;
      const drawn = end.x !== bar.start.x || end.y !== bar.start.y;
      if (drawn) this.strokeBar({ ...bar, end });
      this.redraw();
      if (drawn) this.commit("nori");
      return;
    }
    if (point) this.paintSegment(stroke.last, point);
    this.redraw();
    this.commit("mask");
    if (this.tool === "eraser") this.commit("nori");
  }

  private paintSegment(from: PagePoint, to: PagePoint): void {
    const erase = this.tool === "eraser";
    if (!erase) this.painted = true;
    for (const canvas of erase ? [this.mask, this.nori] : [this.mask]) {
      const context = context2d(canvas);
      if (!context) continue;
      context.save();
      context.globalCompositeOperation = erase ? "destination-out" : "source-over";
      context.fillStyle = "#000";
      context.strokeStyle = "#000";
      if (from.x === to.x && from.y === to.y) {
        // A press without a move is a round dot of the brush size.
        context.beginPath();
        context.arc(from.x, from.y, this.brushSize / 2, 0, Math.PI * 2);
        context.fill();
      } else {
        context.lineWidth = this.brushSize;
        context.lineCap = "round";
        context.lineJoin = "round";
        context.beginPath();
        context.moveTo(from.x, from.y);
        context.lineTo(to.x, to.y);
        context.stroke();
      }
      context.restore();
    }
  }

  private strokeBar(bar: Bar): void {
    const context = context2d(this.nori);
    if (!context) return;
    this.painted = true;
    this.barsDrawn = true;
    context.save();
    drawBar(context, bar);
    context.restore();
  }

  // --- history --------------------------------------------------------------------------------

  undo(): boolean {
    const snapshot = this.history.undo(this.snapshot());
    if (!snapshot) return false;
    this.restore(snapshot);
    return true;
  }

  redo(): boolean {
    const snapshot = this.history.redo(this.snapshot());
    if (!snapshot) return false;
    this.restore(snapshot);
    return true;
  }

  clear(): boolean {
    if (isEmptyCanvas(this.mask) && isEmptyCanvas(this.nori)) return false;
    this.history.save(this.snapshot());
    this.stroke = null;
    this.bar = null;
    resizeEmpty(this.mask, this.mask.width, this.mask.height);
    resizeEmpty(this.nori, this.nori.width, this.nori.height);
    this.painted = false;
    this.barsDrawn = false;
    this.redraw();
    this.commit("mask");
    this.commit("nori");
    return true;
  }

  private restore(snapshot: MosaicSnapshot): void {
    writeAlpha(this.mask, snapshot.mask);
    writeAlpha(this.nori, snapshot.nori);
    this.painted = true;
    this.barsDrawn = true;
    this.stroke = null;
    this.bar = null;
    this.redraw();
    this.commit("mask");
    this.commit("nori");
  }

  // --- commits --------------------------------------------------------------------------------

  private commit(bitmap: MosaicBitmap): void {
    const canvas = this[bitmap];
    const sequence = ++this.commitSequence[bitmap];
    const pageId = this.pageId;
    if (isEmptyCanvas(canvas)) {
      this.lastCommitted[bitmap] = null;
      this.host.commit(bitmap, null, pageId);
      return;
    }
    canvas.toBlob((png) => {
      // A later commit of the same bitmap supersedes this one.
      if (sequence !== this.commitSequence[bitmap]) return;
      if (!png || png.size === 0) {
        console.error(ENCODING_FAILED);
        return;
      }
      this.lastCommitted[bitmap] = png;
      this.host.commit(bitmap, png, pageId);
    }, "image/png");
  }

  // --- overlay --------------------------------------------------------------------------------

  redraw(): void {
    const overlay = this.overlay;
    if (!overlay) return;
    const { width, height } = this.mask;
    const resized = overlay.width !== width || overlay.height !== height;
    if (resized) {
      // Setting the size empties the overlay.
      overlay.width = width;
      overlay.height = height;
      this.overlayShown = false;
    }
    const bar = this.bar;
    if (!this.painted && !bar) {
      // Nothing to show: the ground shows only where the mask is painted.
      if (this.overlayShown) context2d(overlay)?.clearRect(0, 0, width, height);
      this.overlayShown = false;
      return;
    }
    this.overlayShown = true;
    const context = context2d(overlay);
    if (!context) return;
    context.save();
    context.globalCompositeOperation = "source-over";
    context.clearRect(0, 0, width, height);
    const ground = this.ground;
    if (ground && ground.width === width && ground.height === height) {
      context.drawImage(ground, 0, 0);
      context.globalCompositeOperation = "destination-in";
      context.drawImage(this.mask, 0, 0);
      context.globalCompositeOperation = "source-over";
    }
    if (this.barsDrawn) drawNoriBars(context, this.nori, width, height);
    if (bar) drawBar(context, bar);
    context.restore();
  }
}
