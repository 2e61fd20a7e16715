// The gallery's tiles in justified rows: up to three a row, about 135 px tall, the row filled to
// its width where that keeps the tiles between 80 and 200 px tall and 90 px wide at least.

export const TILE_GAP = 5;
export const TARGET_HEIGHT = 135;
export const MAX_HEIGHT = 200;
export const MAX_PER_ROW = 3;
export const MIN_TILE_WIDTH = 90;
export const MIN_TILE_HEIGHT = 80;
/** The width used until the list has been measured. */
export const DEFAULT_GALLERY_WIDTH = 415;

export interface TileSize {
  width: number;
  height: number;
}

export interface UploadTileLayout<T> {
  item: T;
  width: number;
  height: number;
}

interface Fit {
  height: number;
  widths: number[];
}

function aspectOf({ width, height }: TileSize): number {
  const aspect = width > 0 && height > 0 ? width / height : 1;
  return Math.min(2, Math.max(0.5, aspect));
}

/** The height that fills `rowWidth`, tiles that would be narrower than 90 px pinned at 90. */
function fitRow(aspects: readonly number[], rowWidth: number): Fit {
  const pinned = new Array<boolean>(aspects.length).fill(false);
  let height = TARGET_HEIGHT;
  for (;;) {
    let sum = 0;
    let pinnedCount = 0;
    aspects.forEach((aspect, i) => (pinned[i] ? pinnedCount++ : (sum += aspect)));
    if (sum === 0) {
      height = 0;
      break;
    }
    height = (rowWidth - MIN_TILE_WIDTH * pinnedCount) / sum;
    let newlyPinned = false;
    aspects.forEach((aspect, i) => {
      if (!pinned[i] && aspect * height < MIN_TILE_WIDTH) {
        pinned[i] = true;
        newlyPinned = true;
      }
    });
    if (!newlyPinned) break;
  }
  return { height, widths: aspects.map((aspect, i) => (pinned[i] ? MIN_TILE_WIDTH : aspect * height)) };
}

export function layoutUploadRows<T>(
  items: readonly T[],
  sizeOf: (item: T) => TileSize,
  measuredWidth: number,
): UploadTileLayout<T>[][] {
  const width = Math.max(1, Math.floor(measuredWidth));
  const rowWidth = (count: number) => width - TILE_GAP * (count - 1);
  const rows: UploadTileLayout<T>[][] = [];

  const emitFitted = (row: T[], fit: Fit, height = fit.height) => {
    const tileHeight = Math.max(1, Math.round(height));
    const widths = fit.widths.map((w) => Math.max(1, Math.round(w)));
    const others = widths.slice(0, -1).reduce((sum, w) => sum + w, 0);
    widths[widths.length - 1] = Math.max(1, rowWidth(row.length) - others);
    rows.push(row.map((item, i) => ({ item, width: widths[i], height: tileHeight })));
  };
  const emitNatural = (row: T[], aspects: number[]) => {
    rows.push(
      row.map((item, i) => ({
        item,
        width: Math.max(1, Math.round(Math.max(MIN_TILE_WIDTH, aspects[i] * TARGET_HEIGHT))),
        height: TARGET_HEIGHT,
      })),
    );
  };
  const close = (row: T[], aspects: number[], fit: Fit) => {
    if (fit.height <= MAX_HEIGHT) emitFitted(row, fit);
    else emitNatural(row, aspects);
  };

  let row: T[] = [];
  let aspects: number[] = [];
  let remembered: Fit | null = null;
  for (const item of items) {
    row.push(item);
    aspects.push(aspectOf(sizeOf(item)));
    let fit = fitRow(aspects, rowWidth(row.length));
    if (fit.height > TARGET_HEIGHT) {
      if (row.length < MAX_PER_ROW) {
        remembered = fit;
        continue;
      }
      close(row, aspects, fit);
      row = [];
      aspects = [];
      remembered = null;
      continue;
    }
    if (fit.height < MIN_TILE_HEIGHT && row.length > 1) {
      // Too flat with this picture: the row closes without it, and it starts the next.
      row.pop();
      const aspect = aspects.pop()!;
      close(row, aspects, remembered ?? fitRow(aspects, rowWidth(row.length)));
      row = [item];
      aspects = [aspect];
      fit = fitRow(aspects, rowWidth(1));
      if (fit.height > TARGET_HEIGHT) {
        remembered = fit;
        continue;
      }
    }
    emitFitted(row, fit, Math.max(MIN_TILE_HEIGHT, fit.height));
    row = [];
    aspects = [];
    remembered = null;
  }
  if (row.length > 0) {
    const natural = aspects.reduce((sum, aspect) => sum + Math.max(MIN_TILE_WIDTH, aspect * TARGET_HEIGHT), 0);
    if (natural <= rowWidth(row.length)) emitNatural(row, aspects);
    else emitFitted(row, fitRow(aspects, rowWidth(row.length)));
  }
  return rows;
}
