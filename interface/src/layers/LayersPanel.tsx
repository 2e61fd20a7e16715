// The layers of the active page, top of the stack first. Every action goes to the callbacks; the
// list keeps only the drag in progress and shows a new order once the page has it.

import { DndContext, closestCenter, type DragEndEvent } from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { VERTICAL_LIST_MODIFIERS, useListSortSensors } from "../shared/sortableList";
import type { Layer } from "../document/schema";
import { canMoveLayer, type LayerMove } from "./commands/moveLayerOrder";
import { layerLabel } from "./layerLabel";
import { stackIndexOfDisplay } from "./layerMoves";
import { LayerRow } from "./LayerRow";
import type { LayerSourceResolver } from "./storedImageSource";
import "../styles/layers.css";

export interface LayersPanelProps {
  /** In document order: index 0 is drawn first, at the bottom. */
  layers: readonly Layer[];
  selectedId: string | null;
  selectedIds?: readonly string[];
  resolveSrc: LayerSourceResolver;
  onSelect: (id: string) => void;
  onToggleSelect: (id: string) => void;
  onReorder: (id: string, stackIndex: number) => void;
  onMove: (id: string, move: LayerMove) => void;
  onRemove: (id: string) => void;
  onLockedChange: (id: string, locked: boolean) => void;
  onHiddenChange: (id: string, hidden: boolean) => void;
}

export function LayersPanel(props: LayersPanelProps) {
  const { layers, selectedId, selectedIds, resolveSrc, onReorder, ...rowCallbacks } = props;
  const { t } = useTranslation();
  const sensors = useListSortSensors();
  const shown = useMemo(() => [...layers].reverse(), [layers]);
  const ids = useMemo(() => shown.map((layer) => layer.id), [shown]);

  if (layers.length === 0) {
    return (
      <div className="tvk-layer-tool">
        <p className="tvk-layer-empty">{t("editor.layers.empty")}</p>
      </div>
    );
  }

  const isSelected = (id: string) => (selectedIds ? selectedIds.includes(id) : selectedId === id);

  const drop = ({ active, over }: DragEndEvent) => {
    if (!over || over.id === active.id) return;
    const displayIndex = ids.indexOf(String(over.id));
    if (displayIndex < 0) return;
    onReorder(String(active.id), stackIndexOfDisplay(displayIndex, ids.length));
  };

  return (
    <div className="tvk-layer-tool">
      <DndContext
        sensors={sensors}
        collisionDetection={closestCenter}
        modifiers={VERTICAL_LIST_MODIFIERS}
        onDragEnd={drop}
      >
        <SortableContext items={ids} strategy={verticalListSortingStrategy}>
          <ul className="tvk-layer-list" aria-label={t("editor.layers.title")}>
            {shown.map((layer) => (
              <LayerRow
                key={layer.id}
                layer={layer}
                label={layerLabel(layer)}
                selected={isSelected(layer.id)}
                src={resolveSrc(layer)}
                canMove={(move) => canMoveLayer(layers, layer.id, move)}
                {...rowCallbacks}
              />
            ))}
          </ul>
        </SortableContext>
      </DndContext>
    </div>
  );
}
