// What the script thread asks the mosaic ground worker to draw, and what it answers. A request lists
// the page's drawing steps bottom to top, with pictures named by URL: the worker fetches and decodes
// them itself, each at the size it is drawn.

import type { CropRect } from "../document/schema";
import type { MosaicFilterSettings } from "./mosaicFilters";
import type { Polygon, Vec } from "../document/polygons";
import type { PixelSize } from "./groundSize";

/** Where a picture sits on the canvas, in its own pixels' terms, as the page renderer places it. */
export interface GroundPlacement {
  offsetX: number;
  offsetY: number;
  scaleX: number;
  scaleY: number;
  rotation: number;
  /** The visible part in the picture's own pixels, clamped to the picture when drawn. */
  crop?: CropRect;
}

export interface PlacedPicture {
  url: string;
  /** The picture's own size; the worker reads it from the file when it is not known here. */
  natural: PixelSize | null;
  /** Null stretches the picture over the whole canvas. */
  placement: GroundPlacement | null;
}

export type GroundStep =
  | { kind: "fill"; color: string }
  | { kind: "picture"; picture: PlacedPicture }
  | { kind: "panel"; points: Polygon; fill: string; picture: PlacedPicture | null }
  | { kind: "frame"; color: string; lineWidth: number; edges: [Vec, Vec][] }
  | {
      kind: "layer";
      url: string;
      alpha: number;
      x: number;
      y: number;
      rotation: number;
      scaleX: number;
      scaleY: number;
      width: number;
      height: number;
      /** In layer pixels, as the layer's crop is kept. */
      crop?: CropRect;
    }
  /** Layers the worker cannot draw (text, pack artwork), drawn on the script thread at the canvas size. */
  | { kind: "bitmap"; bitmap: ImageBitmap };

export interface GroundPlan {
  width: number;
  height: number;
  steps: GroundStep[];
  settings: MosaicFilterSettings;
}

export interface GroundRequest extends GroundPlan {
  id: number;
}

export type GroundReply =
  | { kind: "ground"; id: number; bitmap: ImageBitmap }
  /** A newer request came before this one was done; nothing was made. */
  | { kind: "dropped"; id: number }
  | { kind: "failed"; id: number; message: string }
  /** The worker has no offscreen canvas or bitmap decoding: the script thread must make grounds. */
  | { kind: "unsupported"; id: number; message: string };

/** The bitmaps a request hands over to the worker. */
export function planTransfers(plan: GroundPlan): ImageBitmap[] {
  return plan.steps.flatMap((step) => (step.kind === "bitmap" ? [step.bitmap] : []));
}
