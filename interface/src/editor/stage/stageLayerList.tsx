// The stage's layers in drawing order. A pointer move changes one layer's record, yet the page's
// layer list is new on every change; reconciling a hundred memoised layer views costs a hundred
// fiber visits a move. The list is drawn in fixed runs of layers instead, each a memoised fragment
// that compares its layers' inputs one by one, so a move re-renders only the run that holds the
// changed layer. Runs add no elements: the DOM and the drawing order stay those of a flat list.

import { memo, type MouseEvent, type PointerEvent } from "react";
import type { Layer } from "../../document/schema";
import { LayerView, type LayerViews } from "./layerViews";

/** What one layer's view is drawn from, besides what all layers share. */
export interface StageLayerEntry {
  layer: Layer;
  selected: boolean;
  /** Undefined for text; null when the picture is not available. */
  src: string | null | undefined;
  isBubble: boolean;
}

interface SharedInputs {
  zoom: number;
  views: LayerViews;
  onPointerDown: (event: PointerEvent<HTMLDivElement>, layer: Layer) => void;
  onContextMenu: (event: MouseEvent<HTMLDivElement>, layer: Layer) => void;
}

interface LayerRunProps extends SharedInputs {
  entries: readonly StageLayerEntry[];
}

/** Layers per run: small enough that one run is cheap to redraw, large enough that few runs are compared. */
export const LAYER_RUN_LENGTH = 12;

function sameEntries(a: readonly StageLayerEntry[], b: readonly StageLayerEntry[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i]!;
    const y = b[i]!;
    if (x.layer !== y.layer || x.selected !== y.selected || x.src !== y.src || x.isBubble !== y.isBubble) return false;
  }
  return true;
}

const LayerRun = memo(
  function LayerRun({ entries, zoom, views, onPointerDown, onContextMenu }: LayerRunProps) {
    return (
      <>
        {entries.map(({ layer, selected, src, isBubble }) => (
          <LayerView
            key={layer.id}
            layer={layer}
            zoom={zoom}
            selected={selected}
            src={src}
            isBubble={isBubble}
            views={views}
            onPointerDown={onPointerDown}
            onContextMenu={onContextMenu}
          />
        ))}
      </>
    );
  },
  (before, after) =>
    before.zoom === after.zoom &&
    before.views === after.views &&
    before.onPointerDown === after.onPointerDown &&
    before.onContextMenu === after.onContextMenu &&
    sameEntries(before.entries, after.entries),
);

export interface StageLayerListProps extends SharedInputs {
  entries: readonly StageLayerEntry[];
}

/** The layers' views, in runs keyed by position so that an unchanged run is never visited. */
export function StageLayerList({ entries, ...shared }: StageLayerListProps) {
  const runs: StageLayerEntry[][] = [];
  for (let start = 0; start < entries.length; start += LAYER_RUN_LENGTH)
    runs.push(entries.slice(start, start + LAYER_RUN_LENGTH));
  return (
    <>
      {runs.map((run, index) => (
        <LayerRun key={index} entries={run} {...shared} />
      ))}
    </>
  );
}
