// One row of the layers list: drag grip, the selecting button with thumbnail and label, then the
// stacking moves and the visibility, lock and delete toggles.

import { useSortable } from "@dnd-kit/sortable";
import { ArrowUpToLine, ChevronDown, Eye, EyeOff, GripVertical, Image, Lock, Trash2, Type, type LucideIcon } from "lucide-react";
import type { CSSProperties, MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Layer } from "../../document/schema";
import type { LayerMove } from "../store/editorStore";
import { LAYER_MOVES } from "./layerMoves";

const ICON_SIZE = 16;

const MOVE_ICONS: Record<LayerMove, LucideIcon> = {
  front: ArrowUpToLine,
  forward: ChevronDown,
  backward: ChevronDown,
  back: ArrowUpToLine,
};

export interface LayerRowProps {
  layer: Layer;
  label: string;
  selected: boolean;
  /** The thumbnail's picture, when the layer has one to show. */
  src: string | undefined;
  canMove: (move: LayerMove) => boolean;
  onSelect: (id: string) => void;
  onToggleSelect: (id: string) => void;
  onMove: (id: string, move: LayerMove) => void;
  onRemove: (id: string) => void;
  onLockedChange: (id: string, locked: boolean) => void;
  onHiddenChange: (id: string, hidden: boolean) => void;
}

function translate(transform: { x: number; y: number } | null): string | undefined {
  return transform ? `translate3d(${Math.round(transform.x)}px, ${Math.round(transform.y)}px, 0)` : undefined;
}

function classes(...names: (string | false)[]): string {
  return names.filter(Boolean).join(" ");
}

export function LayerRow(props: LayerRowProps) {
  const { layer, label, selected, src, canMove, onSelect, onToggleSelect, onMove, onRemove, onLockedChange, onHiddenChange } = props;
  const { t } = useTranslation();
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id: layer.id });
  const locked = layer.locked === true;
  const hidden = layer.hidden === true;
  const style: CSSProperties = { transform: translate(transform), transition };
  const TypeIcon = layer.type === "text" ? Type : Image;

  const select = (event: MouseEvent) => (event.shiftKey ? onToggleSelect(layer.id) : onSelect(layer.id));

  return (
    <li
      ref={setNodeRef}
      style={style}
      className={classes("tvk-layer-row", selected && "is-selected", locked && "is-locked", hidden && "is-hidden", isDragging && "is-dragging")}
    >
      <button
        type="button"
        ref={setActivatorNodeRef}
        className="tvk-layer-grip"
        {...attributes}
        {...listeners}
        aria-label={t("editor.layers.dragHandle", { name: label })}
      >
        <GripVertical size={ICON_SIZE} aria-hidden="true" />
      </button>
      <button type="button" className="tvk-layer-row-main" aria-pressed={selected} onClick={select}>
        <span className="tvk-layer-thumb">
          {src !== undefined ? <img src={src} alt="" draggable={false} /> : <TypeIcon size={20} aria-hidden="true" />}
        </span>
        <span className="tvk-layer-name">{label}</span>
      </button>
      <span className="tvk-layer-row-actions">
        {LAYER_MOVES.map(({ move, labelKey, iconClass }) => {
          const Icon = MOVE_ICONS[move];
          return (
            <button
              key={move}
              type="button"
              className="tvk-layer-action"
              title={t(labelKey)}
              aria-label={t(labelKey)}
              disabled={!canMove(move)}
              onClick={() => onMove(layer.id, move)}
            >
              <span className={`tvk-icon ${iconClass}`} aria-hidden="true">
                <Icon size={ICON_SIZE} />
              </span>
            </button>
          );
        })}
        <button
          type="button"
          className={classes("tvk-layer-action", hidden && "is-on")}
          aria-pressed={hidden}
          title={t(hidden ? "editor.layers.show" : "editor.layers.hide")}
          aria-label={t(hidden ? "editor.layers.show" : "editor.layers.hide")}
          onClick={() => onHiddenChange(layer.id, !hidden)}
        >
          <span className={`tvk-icon ${hidden ? "tvk-icon-layer-hidden" : "tvk-icon-layer-visible"}`} aria-hidden="true">
            {hidden ? <EyeOff size={ICON_SIZE} /> : <Eye size={ICON_SIZE} />}
          </span>
        </button>
        <button
          type="button"
          className={classes("tvk-layer-action", locked && "is-on")}
          aria-pressed={locked}
          title={t(locked ? "editor.layers.unlock" : "editor.layers.lock")}
          aria-label={t(locked ? "editor.layers.unlock" : "editor.layers.lock")}
          onClick={() => onLockedChange(layer.id, !locked)}
        >
          <span className="tvk-icon tvk-icon-layer-lock" aria-hidden="true">
            <Lock size={ICON_SIZE} />
          </span>
        </button>
        <button
          type="button"
          className="tvk-layer-action is-danger"
          title={t(locked ? "editor.layers.locked" : "editor.layers.remove")}
          aria-label={t("editor.layers.remove")}
          disabled={locked}
          onClick={() => onRemove(layer.id)}
        >
          <span className="tvk-icon tvk-icon-layer-trash" aria-hidden="true">
            <Trash2 size={ICON_SIZE} />
          </span>
        </button>
      </span>
    </li>
  );
}
