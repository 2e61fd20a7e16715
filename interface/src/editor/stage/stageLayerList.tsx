// The stage's layers in drawing order, in fixed runs of layers, each run an element of its own. A
// pointer move changes one layer's record, yet the page's layer list is new on every change: each
// run is a memoised component that compares its layers' inputs one by one, so a move re-renders
// only the run that holds the changed layer. The web view, for its part, restyles and lays out a
// moved element by walking its parent's children, and a hundred layers side by side in the stage
// made each move cost a walk of a hundred; in runs, it walks one run and the stage's few children.
// A run is a box of no size at the stage's origin and no stacking context, so every layer is placed
// and stacked exactly as it would be as a child of the stage itself.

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

/**
 * Layers per run: small enough that one run is cheap to redraw and to restyle, large enough that
 * the stage holds few runs.
 */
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
      <div className="tvk-layer-run">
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
      </div>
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
