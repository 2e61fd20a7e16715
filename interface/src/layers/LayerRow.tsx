// One row of the layers list: drag grip, the selecting button with thumbnail and label, then the
// stacking moves and the visibility, lock and delete toggles.

import { useSortable } from "@dnd-kit/sortable";
import {
  ArrowUpToLine,
  ChevronDown,
  Eye,
  EyeOff,
  GripVertical,
  Image,
  Lock,
  Trash2,
  Type,
  type LucideIcon,
} from "lucide-react";
import type { CSSProperties, MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import type { Layer } from "../document/schema";
import { moveLayerOrder, type LayerMove } from "./commands/moveLayerOrder";
import { commandLabelKey } from "../editor/commands/registry";
import { removeLayer } from "./commands/removeLayer";
import { setLayerHidden, setLayerLocked } from "./commands/layerFlags";
import { classNames } from "../shared/classNames";
import { IconActionButton } from "../shared/IconActionButton";
import { sortableRowTransform } from "../shared/sortableList";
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

export function LayerRow(props: LayerRowProps) {
  const {
    layer,
    label,
    selected,
    src,
    canMove,
    onSelect,
    onToggleSelect,
    onMove,
    onRemove,
    onLockedChange,
    onHiddenChange,
  } = props;
  const { t } = useTranslation();
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: layer.id,
  });
  const locked = layer.locked === true;
  const hidden = layer.hidden === true;
  const style: CSSProperties = { transform: sortableRowTransform(transform), transition };
  const TypeIcon = layer.type === "text" ? Type : Image;

  const select = (event: MouseEvent) => (event.shiftKey ? onToggleSelect(layer.id) : onSelect(layer.id));

  return (
    <li
      ref={setNodeRef}
      style={style}
      className={classNames(
        "tvk-layer-row",
        selected && "is-selected",
        locked && "is-locked",
        hidden && "is-hidden",
        isDragging && "is-dragging",
      )}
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
        {LAYER_MOVES.map(({ move, iconClass }) => (
          <IconActionButton
            key={move}
            className="tvk-layer-action"
            label={t(commandLabelKey(moveLayerOrder, layer.id, move) ?? "")}
            iconClass={iconClass}
            icon={MOVE_ICONS[move]}
            disabled={!canMove(move)}
            onClick={() => onMove(layer.id, move)}
          />
        ))}
        <IconActionButton
          className={classNames("tvk-layer-action", hidden && "is-on")}
          pressed={hidden}
          label={t(commandLabelKey(setLayerHidden, layer.id, !hidden) ?? "")}
          iconClass={hidden ? "tvk-icon-layer-hidden" : "tvk-icon-layer-visible"}
          icon={hidden ? EyeOff : Eye}
          onClick={() => onHiddenChange(layer.id, !hidden)}
        />
        <IconActionButton
          className={classNames("tvk-layer-action", locked && "is-on")}
          pressed={locked}
          label={t(commandLabelKey(setLayerLocked, layer.id, !locked) ?? "")}
          iconClass="tvk-icon-layer-lock"
          icon={Lock}
          onClick={() => onLockedChange(layer.id, !locked)}
        />
        <IconActionButton
          className="tvk-layer-action is-danger"
          label={t(commandLabelKey(removeLayer, layer.id) ?? "")}
          title={t(locked ? "editor.layers.locked" : (commandLabelKey(removeLayer, layer.id) ?? ""))}
          iconClass="tvk-icon-layer-trash"
          icon={Trash2}
          disabled={locked}
          onClick={() => onRemove(layer.id)}
        />
      </span>
    </li>
  );
}
